#pragma once

#include <juce_core/juce_core.h>

// A lock on a folder, held while this lives, that excludes every other holder of a lock on the same
// folder: other threads and other processes alike (the standalone program and plug-ins sharing a
// file there). It goes with the process that holds it, so a crash leaves nothing locked. Any thread.
namespace orlo::platform
{
class FolderLock
{
public:
    // Waits at most the given time for the lock; a folder that cannot be opened is never locked.
    explicit FolderLock (const juce::File& folder, int waitMs = 2000);
    ~FolderLock();
    FolderLock (const FolderLock&) = delete;
    FolderLock& operator= (const FolderLock&) = delete;

    bool isLocked() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};
} // namespace orlo::platform
