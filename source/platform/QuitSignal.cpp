/*
 * A SIGTERM handler raises a flag that takeTerminateRequest polls and clears.
 */
#include "platform/QuitSignal.h"

#include <csignal>

namespace orlo::platform
{
namespace
{
volatile std::sig_atomic_t terminateSeen = 0;

extern "C" void onTerminate (int) { terminateSeen = 1; }
} // namespace

void catchTerminateSignal()
{
    // The initialiser of a static runs once, so later calls skip sigaction.
    static const bool installed = []
    {
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset (&action.sa_mask);
        // System calls the signal interrupts are restarted where possible instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        return sigaction (SIGTERM, &action, nullptr) == 0;
    }();
    (void) installed;
}

bool takeTerminateRequest() noexcept
{
    if (terminateSeen == 0)
        return false;
    terminateSeen = 0;
    return true;
}
} // namespace orlo::platform
