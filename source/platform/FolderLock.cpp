#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orlo::platform
{
FolderLock::FolderLock (const juce::File& folder, int waitMs)
{
    // flock, unlike fcntl's locks, is held by this open folder, so two holders in one process
    // exclude each other too.
    const int opened = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return;
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);
    for (;;)
    {
        if (::flock (opened, LOCK_EX | LOCK_NB) == 0)
        {
            fd = opened;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (juce::Time::getMillisecondCounter() >= until)
            break;
        juce::Thread::sleep (1);
    }
    ::close (opened);
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        ::close (fd); // closing lets go of the lock
}
} // namespace orlo::platform
