/*
 * Loads or empties the sample, and turns the blend being heard into knob values. For a blend, one
 * function gathers the knobs, shores, crossing classes and heard position from the processor, and
 * a second computes the result from those inputs alone. The result then goes back as a single
 * change. Choosing a file is asynchronous, so its callback checks that the processor and the owner
 * still exist.
 */
#include "menus/SampleCommands.h"
#include "processor/Transactions.h"
#include "processor/UserFolder.h"

namespace orlo::candel::ui
{
const char* const sampleFilePatterns = "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.caf";

juce::File sampleStartFolder (const juce::String& currentSamplePath)
{
    auto folder = takesFolder();
    // An empty or relative path fails this test and leaves the takes folder in place.
    if (juce::File::isAbsolutePath (currentSamplePath))
        folder = juce::File (currentSamplePath).getParentDirectory();
    // Checks whichever folder was picked: if the current sample's folder has gone, the chooser
    // opens in Music, not in the takes folder.
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return folder;
}

std::unique_ptr<juce::FileChooser> makeSampleChooser (const OrloCandelProcessor& p)
{
    const auto path = p.sample != nullptr ? p.sample->path : juce::String();
    return std::make_unique<juce::FileChooser> ("LA VOZ: a recording", sampleStartFolder (path), sampleFilePatterns);
}

bool loadChosenSample (OrloCandelProcessor& p, const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return false;
    p.loadSample (chosen);
    return true;
}

void clearSample (OrloCandelProcessor& p)
{
    if (p.sample == nullptr)
        return;
    p.swapSample (nullptr, "LA VOZ  EMPTY");
    p.report ("LA VOZ  |  EMPTY  |  UNDO BRINGS IT BACK");
}

//==============================================================================
namespace
{
// One stop of the blend: home for slot 0 and for an empty shore.
const ValueArray& stop (const ValueArray& home, const OrloCandelProcessor::Shores& shores, int slot)
{
    // Returns a reference into one of the arguments, so both must outlive its use. The range test
    // comes before the lookup, so a slot past the end also falls back to home.
    return slot > 0 && slot < (int) shores.size() && shores[(size_t) slot].has_value() ? shores[(size_t) slot]->values : home;
}

// NaN and both infinities become 0, so positive infinity does not end up at 1.
float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, std::isfinite (v) ? v : 0.0f); }
} // namespace

ValueArray keptBlend (const ValueArray& home, const OrloCandelProcessor::Shores& shores,
                      const std::vector<int>& crossing, const KeepPoint& at)
{
    const auto& specs = paramSpecs();
    auto norm = [&] (const ValueArray& v, int i) { return specs[(size_t) i].normalise (v[(size_t) i]); };
    // A parameter beyond the end of the class list counts as class 0 and stays on the knobs.
    auto classOf = [&] (int i) { return i < (int) crossing.size() ? crossing[(size_t) i] : 0; };

    ValueArray out = home;
    if (at.pad)
    {
        const float x = clamp01 (at.x), y = clamp01 (at.y);
        // The weights add up to 1, with home at (0, 0), shore 1 at (1, 0), shore 2 at (0, 1) and
        // shore 3 at (1, 1). For x 0.25 and y 0.5 they are 0.375, 0.125, 0.375 and 0.125; home and
        // shore 2 tie, so home is dominant.
        const float w[4] = { (1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y };
        const ValueArray* corner[4] = { &home, &stop (home, shores, 1), &stop (home, shores, 2), &stop (home, shores, 3) };
        int dominant = 0; // ties keep the earlier corner
        for (int k = 1; k < 4; ++k)
            if (w[k] > w[dominant])
                dominant = k;
        for (int i = 0; i < numParams; ++i)
        {
            if (classOf (i) == 1)
            {
                // Mixed on the normalised scale and converted back once at the end, so each
                // parameter's own scaling shapes the blend.
                float blend = 0.0f;
                for (int k = 0; k < 4; ++k)
                    blend += w[k] * norm (*corner[k], i);
                out[(size_t) i] = specs[(size_t) i].denormalise (blend);
            }
            else if (classOf (i) == 2)
            {
                out[(size_t) i] = (*corner[dominant])[(size_t) i];
            }
        }
    }
    else
    {
        // Home is the first stop, so route 2 gives four stops: home and shores 1 to 3. A line
        // position of 0.5 makes s 1.5, k 1 and f 0.5: morphing parameters land halfway between
        // shores 1 and 2, and switching ones take shore 2.
        const int n = juce::jlimit (2, 8, at.route + 2);
        const float s = (float) (n - 1) * clamp01 (at.line);
        // At the far end of four stops s is 3; the limit holds k at 2, so f becomes 1 and the last
        // stop is reached in full. Without it the pair would start at the last stop and reach past
        // the line.
        const int k = juce::jlimit (0, n - 2, (int) std::floor (s));
        const float f = clamp01 (s - (float) k);
        const auto& from = stop (home, shores, k);
        const auto& to = stop (home, shores, k + 1);
        for (int i = 0; i < numParams; ++i)
        {
            if (classOf (i) == 1)
                out[(size_t) i] = specs[(size_t) i].denormalise (norm (from, i) + (norm (to, i) - norm (from, i)) * f);
            else if (classOf (i) == 2)
                out[(size_t) i] = (f < 0.5f ? from : to)[(size_t) i];
        }
    }

    // Done last and whatever their class, because the result began as a copy of home, where VAIVÉN
    // is on; left on, it would blend the kept values again.
    for (int i : { (int) pid::vaivenOn, (int) pid::vaivenPos, (int) pid::vaivenTide, (int) pid::vaivenPadX, (int) pid::vaivenPadY })
        out[(size_t) i] = 0.0f;
    return out;
}

juce::String applyKeep (OrloCandelProcessor& p)
{
    if (p.rawValues[(size_t) pid::vaivenOn]->load() < 0.5f)
        return juce::String::fromUTF8 ("VAIVÉN IS OFF  |  NOTHING TO KEEP");

    // Held from reading the knobs until the blend is applied, so code taking the same lock cannot
    // change them in between.
    const juce::ScopedLock sl (p.hostCalls());
    const auto home = p.currentValues();
    KeepPoint at;
    at.pad = home[pid::vaivenPad] >= 0.5f;
    // The position is the one the engine reports as heard, while the pad switch and route come
    // from the knobs.
    at.x = p.vaiven.heardPadX.load();
    at.y = p.vaiven.heardPadY.load();
    at.line = p.vaiven.heardLinePosition.load();
    at.route = (int) home[pid::vaivenRoute];
    p.applyValues (keptBlend (home, p.getShores(), p.crossing, at), stampTransaction (juce::String::fromUTF8 ("VAIVÉN  KEEP")));
    p.forgetRandomMemory();
    return juce::String::fromUTF8 ("VAIVÉN  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
}

//==============================================================================
void loadSampleFromChooser (OrloCandelProcessor& processor, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner)
{
    juce::WeakReference<OrloCandelProcessor> target (&processor);
    juce::Component::SafePointer<juce::Component> focus (owner);
    openChooser (chooser, makeSampleChooser (processor),
                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, owner,
                 [target, focus] (const juce::File& chosen)
                 {
                     if (auto* p = target.get())
                         loadChosenSample (*p, chosen);
                     // Separate from the load, so focus also returns when the choice loads
                     // nothing. JUCE expects a component to be showing before it takes the focus.
                     if (focus != nullptr && focus->isShowing())
                         focus->grabKeyboardFocus();
                 });
}

void keepVaiven (OrloCandelProcessor& p, StatusFn status) { tell (status, applyKeep (p)); }
} // namespace orlo::candel::ui
