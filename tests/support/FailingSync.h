#pragma once

// While it lives, every fsync in this process fails with EIO after the data was written: a disk
// that takes the bytes but cannot say they are kept. The test binary's own fsync stands in for the
// C library's (it forwards to it otherwise), so JUCE's streams meet the failure as they would.
namespace orlo::test
{
struct ScopedFailingSync
{
    ScopedFailingSync();
    ~ScopedFailingSync();
    ScopedFailingSync (const ScopedFailingSync&) = delete;
    ScopedFailingSync& operator= (const ScopedFailingSync&) = delete;
};

// How many fsync calls failed while one of these lived, for a check that the failure was met.
int failedSyncs();
} // namespace orlo::test
