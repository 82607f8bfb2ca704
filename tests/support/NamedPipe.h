#pragma once

#include <juce_core/juce_core.h>
#include <sys/stat.h>

namespace orlo::test
{
// Puts a named pipe where the file would be: it passes JUCE's existsAsFile(), and opening it to
// read waits for a writer that never comes. Returns whether the pipe was made.
inline bool makeNamedPipe (const juce::File& where)
{
    where.getParentDirectory().createDirectory();
    where.deleteRecursively();
    return ::mkfifo (where.getFullPathName().toRawUTF8(), 0600) == 0;
}
} // namespace orlo::test
