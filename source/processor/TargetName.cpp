/*
 * Maps a target number to its display name by range, with an empty name for numbers outside every
 * range.
 */
#include "processor/TargetName.h"
#include "params/ParamSpec.h"
#include "params/UpperCase.h"

juce::String targetName (int target)
{
    static const char* const actions[] = { "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "HOLD", "TIDE", "REC IN" };
    static const char* const axes[] = { "WXYZ X", "WXYZ Y", "WXYZ Z", "WXYZ W" };

    // Action numbers start at 100000: 100002 gives "PREVIOUS PRESET", 100006 is past the table and
    // gives an empty name.
    if (target >= 100000)
        return target - 100000 < (int) std::size (actions) ? juce::String (actions[target - 100000]) : juce::String();
    if (target >= numParams && target < numParams + numPadAxes)
        return axes[target - numParams];
    if (target >= 0 && target < numParams)
        return orlo::toUpper (paramSpecs()[(size_t) target].name);
    return {};
}
