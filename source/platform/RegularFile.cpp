/*
 * Judges a path by stat alone, opening nothing.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>

namespace orlo::platform
{
// An empty, missing or unreachable path gives false.
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace orlo::platform
