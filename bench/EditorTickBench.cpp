// Cost of the editor's 33 ms tick on a real window while a chord plays: the tick itself and the
// repaints it asks for, painted through the window's peer as the message loop would (run on an X
// display: scripts/with-display.sh build/bench/EditorTickBench). Then the message thread's share of
// a core over ten seconds of the editor running by itself, with the chord kept sounding by an audio
// thread of our own, as a device would.
#include "editor/DisplayArea.h"
#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"
#include "support/TestEnvironment.cpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double threadCpuSeconds()
{
    rusage u {};
    getrusage (RUSAGE_THREAD, &u);
    return (double) u.ru_utime.tv_sec + (double) u.ru_stime.tv_sec + ((double) u.ru_utime.tv_usec + (double) u.ru_stime.tv_usec) * 1e-6;
}

struct Player
{
    explicit Player (OrloCandelProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        for (int note : { 60, 64, 67, 71 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    }

    void block()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        if (first)
            midi = chord;
        first = false;
        processor.processBlock (buffer, midi);
    }

    OrloCandelProcessor& processor;
    juce::MidiBuffer chord;
    bool first = true;
};
} // namespace

int main()
{
    orlo::test::isolateHome();
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::printf ("needs an X display: scripts/with-display.sh build/bench/EditorTickBench\n");
        return 0;
    }
    {
        juce::ScopedJuceInitialiser_GUI juce;
        OrloCandelProcessor processor;
        // Two LFOs and the tide moving, so the heard marks and the scopes change every tick.
        for (auto [index, plain] : { std::pair { pid::lfo1On, 1.0f }, { pid::lfo1Depth, 1.0f }, { pid::lfo2On, 1.0f },
                                     { pid::lfo2Depth, 1.0f }, { pid::lfo2Rate, 3.0f } })
            processor.params[(size_t) index]->setValueNotifyingHost (processor.params[(size_t) index]->convertTo0to1 (plain));
        Player player (processor);

        OrloCandelEditor editor (processor);
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        for (int i = 0; i < 20; ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        auto* peer = editor.getPeer();
        if (peer == nullptr)
        {
            std::printf ("no window\n");
            return 1;
        }
        peer->performAnyPendingRepaintsNow();

        std::vector<double> ms;
        for (int i = 0; i < 300; ++i)
        {
            for (int b = 0; b < 3; ++b)
                player.block(); // 32 ms of audio between two ticks
            // Let the X server finish the last paint: the peer holds new paints back until it has.
            const auto settle = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - settle < std::chrono::milliseconds (4))
                while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            const auto start = std::chrono::steady_clock::now();
            editor.runTimerTick();
            peer->performAnyPendingRepaintsNow();
            ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }
        std::sort (ms.begin(), ms.end());
        std::printf ("tick with its repaints, scale 1, chord playing: median %.3f ms   90%% %.3f ms   (%zu ticks)\n",
                     ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.size());

        // Ten seconds of the editor on its own timer while an audio thread plays in real time.
        std::atomic<bool> running { true };
        std::thread audio ([&]
        {
            auto next = std::chrono::steady_clock::now();
            while (running.load())
            {
                player.block();
                next += std::chrono::microseconds (10667);
                std::this_thread::sleep_until (next);
            }
        });
        const double cpuBefore = threadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        juce::Timer::callAfterDelay (10000, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
        running = false;
        audio.join();
        std::printf ("message thread with the window still and a chord playing: %.1f %% of a core\n", 100.0 * cpu / wall);
        editor.removeFromDesktop();
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
