#pragma once

#include "clap/ClapInterface.h"

#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace orlo::clap
{
// Runs JUCE's message loop on the host's main thread: JUCE's file descriptors (its message queue and
// the X11 connection) are handed to the host's descriptor support, and a host timer pumps whatever is
// pending, so JUCE timers, asynchronous calls and the editor live on the thread the host calls us on.
// A host offering neither service gets JUCE's own background message thread instead.
class HostEventLoop
#if JUCE_LINUX || JUCE_BSD
    : private juce::LinuxEventLoopInternal::Listener
#endif
{
public:
    HostEventLoop (const Host& host, const HostTimerSupport* timers, const HostPosixFdSupport* fds);
    ~HostEventLoop();

    // Called for the host's timer and for any of our descriptors becoming ready.
    void dispatchPending();
    bool isOurTimer (Id id) const noexcept { return id == timerId && id != invalidId; }

    // Whether JUCE's messages run on the host's main thread.
    bool isHostDriven() const noexcept { return hostDriven; }

private:
#if JUCE_LINUX || JUCE_BSD
    void fdCallbacksChanged() override;
#endif
    void registerDescriptors();
    void unregisterDescriptors();

    const Host& host;
    const HostTimerSupport* timers;
    const HostPosixFdSupport* fds;
    std::vector<int> registered;
    Id timerId = invalidId;
    bool hostDriven = false;
    std::shared_ptr<void> fallbackThread;

    JUCE_DECLARE_NON_COPYABLE (HostEventLoop)
};
} // namespace orlo::clap
