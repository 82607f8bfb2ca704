/*
 * Replaces the process's fsync with one that fails while any ScopedFailingSync lives; the count
 * lets several overlap.
 */
#include "support/FailingSync.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>

namespace
{
std::atomic<int> failing { 0 };
std::atomic<int> failed { 0 };
} // namespace

orlo::test::ScopedFailingSync::ScopedFailingSync() { ++failing; }
orlo::test::ScopedFailingSync::~ScopedFailingSync() { --failing; }
int orlo::test::failedSyncs() { return failed.load(); }

extern "C" int fsync (int fd)
{
    if (failing.load() > 0)
    {
        ++failed;
        errno = EIO;
        return -1;
    }
    using Sync = int (*) (int);
    // RTLD_NEXT skips this definition, which would otherwise call itself forever.
    static const auto real = reinterpret_cast<Sync> (dlsym (RTLD_NEXT, "fsync"));
    return real (fd);
}
