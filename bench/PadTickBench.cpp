// Cost of one pad engine tick on the message thread: CORNERS mode with four targets and DRIVE on
// (the busiest case: the axes are written, then the blend writes every target), and AXES with four
// moved axes. Prints nanoseconds per tick.
#include "support/TestEnvironment.cpp"
#include "processor/OrloCandelProcessor.h"

#include <chrono>
#include <cstdio>

namespace
{
double nanosecondsPerTick (OrloCandelProcessor& p, bool corners, int ticks)
{
    auto& e = *p.padEngine;
    e.stopTimer();
    double now = 1000.0;
    e.clock = [&now] { return now; };
    e.foreground = [] { return orlo::platform::Foreground::none; };
    e.applyTemplate (e.factoryTemplates[corners ? 7 : 0], false);
    e.setDrive (corners);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
    {
        now += 16.0;
        if (! corners)
            for (int a = 0; a < 4; ++a)
                e.axes[(size_t) a]->setValueNotifyingHost ((float) ((i + a) % 100) / 100.0f);
        e.tick();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano> (end - start).count() / ticks;
}
} // namespace

int main()
{
    orlo::test::isolateHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        OrloCandelProcessor a, b;
        const int ticks = 20000;
        std::printf ("pad tick, CORNERS + DRIVE: %8.0f ns\n", nanosecondsPerTick (a, true, ticks));
        std::printf ("pad tick, AXES, 4 axes moved: %8.0f ns\n", nanosecondsPerTick (b, false, ticks));
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
