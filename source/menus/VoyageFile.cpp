/*
 * Writes the current voyage to an XML file and reads one back into the processor. Saving goes from
 * the chosen name through a checked target and a property tree to a whole-file replacement;
 * loading goes from parsed XML through range-limited values to a single apply call. Both
 * directions walk the same list of parameter indices, so a parameter added there is saved and
 * loaded alike. Each failure returns its own status line before the processor is touched.
 */
#include "menus/VoyageFile.h"
#include "menus/UserFiles.h"
#include "platform/WholeFile.h"
#include "platform/BoundedXml.h"
#include "processor/OrloCandelProcessor.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"

#include <cmath>

namespace orlo::candel::ui
{
const char* const voyageExtension = ".voyage";

namespace
{
const juce::String bitacora() { return juce::String::fromUTF8 ("BITÁCORA"); }
} // namespace

// The entries index both paramSpecs() and the processor's raw values, so those two must keep the
// same order. In the file a parameter goes by its id, not by its position.
const std::array<int, 10>& voyageFileParams()
{
    static const std::array<int, 10> order { pid::vaivenOn, pid::vaivenPad, pid::vaivenRoute, pid::vaivenTide,
                                             pid::vaivenTideRate, pid::vaivenTideShape, pid::vaivenCrossing,
                                             pid::vaivenPos, pid::vaivenPadX, pid::vaivenPadY };
    return order;
}

juce::File suggestedVoyageFile (const juce::String& voyageName)
{
    const auto folder = voyagesFolder();
    // A restored state or a renamed file may name anything; only a plain name inside the folder is offered.
    auto name = juce::File::createLegalFileName (voyageName).trim();
    // Leading dots would hide the file or climb out of the folder. Spaces are trimmed on each
    // pass, so ". .Trip" also ends as "Trip".
    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();
    if (name.isEmpty())
        name = "My Voyage";
    auto file = folder.getChildFile (name + voyageExtension);
    // A last check on the finished path: if the name still led elsewhere, the default name is
    // used.
    if (file.getParentDirectory() != folder)
        file = folder.getChildFile (juce::String ("My Voyage") + voyageExtension);
    return file;
}

juce::ValueTree makeVoyageTree (const OrloCandelProcessor& processor, const juce::String& name)
{
    juce::ValueTree root ("BITACORA");
    root.setProperty ("version", 1, nullptr);
    root.setProperty ("product", "ORLO CANDEL", nullptr);
    root.setProperty ("candelVersion", JucePlugin_VersionString, nullptr);
    root.setProperty ("name", name, nullptr);
    const auto& table = paramSpecs();
    for (int i : voyageFileParams())
        root.setProperty (table[(size_t) i].id, (double) processor.rawValues[(size_t) i]->load(), nullptr);

    juce::ValueTree vaiven;
    processor.writeVaiven (vaiven);
    // The voyage's name is already on the root element, so the copy inside the child is dropped.
    vaiven.removeProperty ("voyage", nullptr);
    root.appendChild (vaiven, nullptr);
    return root;
}

juce::String saveVoyageFile (OrloCandelProcessor& processor, const juce::File& chosen)
{
    // A cancelled chooser must be caught before saveTargetFor, which would treat the empty file as
    // a name and answer with a refusal.
    if (chosen == juce::File())
        return {};

    const auto target = saveTargetFor (chosen, voyageExtension, voyagesFolder());
    if (target.refusal.isNotEmpty())
        return bitacora() + "  |  NOT SAVED  |  " + target.refusal;
    const auto& file = target.file;
    const auto& name = target.name;
    (void) file.getParentDirectory().createDirectory(); // when it cannot be made, the write says so

    // Replaced only by a copy known to be whole: a full disk leaves the old voyage as it was.
    const auto xml = makeVoyageTree (processor, name).createXml();
    // On failure the function leaves before nameVoyage, so the processor keeps the voyage name it
    // had.
    if (xml == nullptr || ! orlo::platform::replaceFileWithXml (file, *xml))
        return bitacora() + "  |  COULD NOT SAVE  |  " + orlo::toUpper (name);

    processor.nameVoyage (name);
    return bitacora() + "  |  SAVED  |  " + orlo::toUpper (name) + "  |  " + savedPlace (file, voyagesFolder(), "MY VOYAGES");
}

juce::String loadVoyageFile (OrloCandelProcessor& processor, const juce::File& file)
{
    const auto xml = orlo::parseBoundedXmlFile (file);
    if (xml == nullptr || ! xml->hasTagName ("BITACORA"))
        return bitacora() + "  |  THAT FILE IS NOT A VOYAGE";
    const auto root = juce::ValueTree::fromXml (*xml);

    // Starts from the current values, so a parameter the file lacks, and everything outside the
    // voyage list, stays as it is.
    auto values = processor.currentValues();
    const auto& table = paramSpecs();
    for (int i : voyageFileParams())
    {
        const auto& spec = table[(size_t) i];
        if (! root.hasProperty (spec.id))
            continue;
        const double v = root.getProperty (spec.id).toString().getDoubleValue();
        // The test must come before the clamp: NaN compares false with both limits and would pass
        // through jlimit, and infinity would turn into the maximum. A finite value out of range is
        // pulled to the nearest limit.
        if (std::isfinite (v)) // "nan" or "inf" is no value: the knob keeps what it had
            values[(size_t) i] = (float) juce::jlimit ((double) spec.minimum, (double) spec.maximum, v);
    }

    // The name comes from the file, not from the "name" property inside it, so renaming a file
    // renames the voyage it loads.
    const auto name = file.getFileNameWithoutExtension();
    processor.applyVoyage (values, OrloCandelProcessor::readShores (root.getChildWithName ("VAIVEN")), name);
    return bitacora() + "  |  " + orlo::toUpper (name) + "  |  MY VOYAGES";
}
} // namespace orlo::candel::ui
