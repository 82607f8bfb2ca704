/*
 * Turns the parameter table into JUCE parameters, one per row according to its kind, and then
 * appends the pad axes, which have no row. It runs while the constructor is still initialising
 * apvts, so it is static and reads no member. The ids given here are the ones the constructor
 * looks up afterwards.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/ValueText.h"

juce::AudioProcessorValueTreeState::ParameterLayout OrloCandelProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& table = paramSpecs();

    for (const auto& spec : table)
    {
        const juce::ParameterID id { spec.id, 1 };
        switch (spec.kind)
        {
            case ParamKind::Float:
            {
                // The interval of 0 leaves the value continuous, and the skew bends the normalised
                // travel.
                juce::NormalisableRange<float> range (spec.minimum, spec.maximum, 0.0f, spec.skew());
                const ParamSpec* entry = &spec; // the table lives for the whole run
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, spec.name, range, spec.defaultValue,
                    juce::AudioParameterFloatAttributes()
                        .withLabel (spec.unit)
                        .withStringFromValueFunction ([entry] (float v, int) { return floatValueText (*entry, v); })
                        .withValueFromStringFunction ([entry] (const juce::String& t) { return floatValueFromText (*entry, t); })));
                break;
            }
            case ParamKind::Int:
            {
                const ParamSpec* entry = &spec;
                auto attributes = juce::AudioParameterIntAttributes().withLabel (spec.unit);
                // Other units keep JUCE's plain integer text.
                if (spec.unit == "note" || spec.unit == "oct")
                    attributes = attributes.withStringFromValueFunction ([entry] (int v, int) { return intValueText (*entry, v); })
                                     .withValueFromStringFunction ([entry] (const juce::String& t) { return intValueFromText (*entry, t); });
                layout.add (std::make_unique<juce::AudioParameterInt> (id, spec.name, (int) spec.minimum, (int) spec.maximum,
                                                                       (int) spec.defaultValue, attributes));
                break;
            }
            case ParamKind::Bool:
                // The table stores defaults as floats, so 0.5 and above means on.
                layout.add (std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f));
                break;
            case ParamKind::Choice:
                // The default is an index into the choices, not a value.
                layout.add (std::make_unique<juce::AudioParameterChoice> (id, spec.name, spec.choices, (int) spec.defaultValue));
                break;
        }
    }

    const char* letters[numPadAxes] = { "X", "Y", "Z", "W" };
    // X and Y start in the middle, Z and W at the bottom. The ids become padX, padY and so on;
    // being outside the table, these parameters are not reached by loops up to numParams.
    const float defaults[numPadAxes] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int a = 0; a < numPadAxes; ++a)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { juce::String ("pad") + letters[a], 1 },
                                                                 juce::String ("WXYZ ") + letters[a],
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), defaults[a]));
    return layout;
}
