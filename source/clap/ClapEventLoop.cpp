#include "clap/ClapEventLoop.h"

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// JUCE's own pump of its Linux message queue, the one its plug-in wrappers use.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

namespace orlo::clap
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// JUCE's messages on a thread of their own, for a host that offers no main-thread services.
class MessageThread : public juce::Thread
{
public:
    MessageThread() : juce::Thread ("ORLO CANDEL messages")
    {
        startThread();
        started.wait (10000);
    }

    ~MessageThread() override { stopThread (2000); }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        while (! threadShouldExit())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

private:
    juce::WaitableEvent started;
};
#endif

// A host timer fast enough for the editor's 33 ms and the pad's 16 ms timers.
constexpr std::uint32_t pumpPeriodMs = 8;
constexpr int maxMessagesPerPump = 256;
} // namespace

HostEventLoop::HostEventLoop (const Host& h, const HostTimerSupport* t, const HostPosixFdSupport* f)
    : host (h), timers (t), fds (f)
{
    if (timers != nullptr && timers->registerTimer != nullptr && ! timers->registerTimer (&host, pumpPeriodMs, &timerId))
        timerId = invalidId;

    hostDriven = timerId != invalidId || (fds != nullptr && fds->registerFd != nullptr);

#if JUCE_LINUX || JUCE_BSD
    if (hostDriven)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        registerDescriptors();
    }
    else
    {
        // The host drives nothing: JUCE's own message thread runs the timers, as in a VST3 host that
        // has not attached its run loop.
        fallbackThread = std::make_shared<juce::SharedResourcePointer<MessageThread>>();
    }
#endif
}

HostEventLoop::~HostEventLoop()
{
#if JUCE_LINUX || JUCE_BSD
    if (hostDriven)
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
#endif
    unregisterDescriptors();
    if (timerId != invalidId && timers->unregisterTimer != nullptr)
        timers->unregisterTimer (&host, timerId);
    fallbackThread.reset();
}

void HostEventLoop::dispatchPending()
{
#if JUCE_LINUX || JUCE_BSD
    if (! hostDriven)
        return;
    for (int i = 0; i < maxMessagesPerPump; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
#endif
}

#if JUCE_LINUX || JUCE_BSD
void HostEventLoop::fdCallbacksChanged()
{
    // The host's descriptor calls belong to its main thread; elsewhere the timer keeps pumping.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    unregisterDescriptors();
    registerDescriptors();
}
#endif

void HostEventLoop::registerDescriptors()
{
#if JUCE_LINUX || JUCE_BSD
    if (fds == nullptr || fds->registerFd == nullptr)
        return;
    for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (fds->registerFd (&host, fd, fdRead | fdError))
            registered.push_back (fd);
#endif
}

void HostEventLoop::unregisterDescriptors()
{
    if (fds != nullptr && fds->unregisterFd != nullptr)
        for (int fd : registered)
            fds->unregisterFd (&host, fd);
    registered.clear();
}
} // namespace orlo::clap
