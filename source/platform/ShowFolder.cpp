#include "platform/ShowFolder.h"

#if JUCE_LINUX || JUCE_BSD
 #include <spawn.h>
 #include <sys/wait.h>
extern char** environ;
#endif

namespace orlo::platform
{
void showFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
#if JUCE_LINUX || JUCE_BSD
    // A shell puts the opener in the background and exits at once, so it is reaped here and the
    // opener itself belongs to init; the opener's complaints on a machine without a desktop go nowhere.
    const auto path = folder.getFullPathName().toStdString();
    const char* argv[] { "/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &", "sh", path.c_str(), nullptr };
    pid_t pid = 0;
    if (posix_spawn (&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*> (argv), environ) == 0)
        waitpid (pid, nullptr, 0);
#else
    folder.startAsProcess();
#endif
}
} // namespace orlo::platform
