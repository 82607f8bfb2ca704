#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace orlo::test
{
// While it lives, a call that never returns ends the test program with a message once the time is
// up: a hung call cannot be stopped from outside, and waiting for it would hang the whole run.
class HangGuard
{
public:
    HangGuard (std::string what, std::chrono::milliseconds limit)
        : watcher ([this, what = std::move (what), limit]
          {
              std::unique_lock<std::mutex> lock (mutex);
              if (! woken.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "%s did not return within %lld ms\n", what.c_str(), (long long) limit.count());
                  std::fflush (stderr);
                  std::_Exit (1);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        woken.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::thread watcher;
};
} // namespace orlo::test
