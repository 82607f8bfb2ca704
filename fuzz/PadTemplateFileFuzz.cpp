// Reads arbitrary bytes as "Pad Templates.xml". Nothing may crash or hang; a file that reads gives a
// list that, written and read back, is the same list.
#include "FuzzSupport.h"
#include "pad/PadTemplateFile.h"
#include "support/TestEnvironment.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// The comparison is exact, with no tolerance, so the written text has to carry each value in full.
bool same (const orlo::pad::PadTemplate& a, const orlo::pad::PadTemplate& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.t[i] != b.t[i] || a.c[i] != b.c[i] || a.d[i] != b.d[i])
            return false;
    return a.name == b.name && a.corners == b.corners;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orlo::fuzz::processor();
    static const juce::File folder = orlo::test::testHome().getChildFile ("fuzz templates");
    // The folder is shared by all inputs of the process, so it is emptied first: a written.xml
    // left by an earlier input can't stand in for one this input failed to write. Deleting removes
    // the folder itself too, hence the new one.
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile ("Pad Templates.xml");
    file.replaceWithData (data, size);

    auto status = orlo::pad::TemplateFileStatus::missing;
    const auto list = orlo::pad::readPadTemplates (file, &status);
    // Any other status is a valid answer to damaged bytes and ends the input. An empty list that
    // reads still goes through the round trip.
    if (status != orlo::pad::TemplateFileStatus::read)
        return 0;

    const auto again = folder.getChildFile ("written.xml");
    if (! orlo::pad::writePadTemplates (again, list))
        std::abort();
    const auto back = orlo::pad::readPadTemplates (again, &status);
    // The sizes are compared before the loop, which indexes both lists with one counter; templates
    // that come back in another order also abort.
    if (status != orlo::pad::TemplateFileStatus::read || back.size() != list.size())
        std::abort();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (! same (list[i], back[i]))
            std::abort();
    return 0;
}
