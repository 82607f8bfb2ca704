// Cost of one frame of the rose window in the software renderer at its layout size, 576 × 282, at
// device scale 1 and 2, with every module on and the engine's meters moving: the animation step
// (glows, scene, strands and terrain) and the paint (scene, zone pictures, badges) timed apart.
// Prints the best, the median and the 90th percentile in milliseconds of the thread's CPU time,
// and how many heap allocations the frames made once the window was shown (every malloc counts,
// JUCE's own blocks and operator new included).
#include "look/LookAndFeel.h"
#include "processor/OrloCandelProcessor.h"
#include "support/TestEnvironment.cpp"
#include "views/AnimaPanePictures.h"
#include "views/WindowView.h"

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Every heap allocation of the program passes here; while counting, the bench's thread counts them.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
namespace
{
thread_local bool countingAllocations = false;
thread_local long allocationsCounted = 0;
} // namespace
extern "C" void* malloc (size_t n)
{
    if (countingAllocations)
        ++allocationsCounted;
    return __libc_malloc (n);
}
extern "C" void* calloc (size_t n, size_t size)
{
    if (countingAllocations)
        ++allocationsCounted;
    return __libc_calloc (n, size);
}
extern "C" void* realloc (void* p, size_t n)
{
    if (countingAllocations)
        ++allocationsCounted;
    return __libc_realloc (p, n);
}

namespace
{
// CPU time of this thread: the machine may be busy with other work, which wall time would count.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point (duration ((rep) t.tv_sec * 1000000000 + t.tv_nsec));
    }
};

orlo::candel::ui::MeterSnapshot moving (int frame)
{
    const float t = (float) frame / 30.0f;
    orlo::candel::ui::MeterSnapshot m;
    for (size_t i = 0; i < 12; ++i)
        m.pitchClassLevels[i] = 0.5f + 0.5f * std::sin (t + (float) i);
    m.outputLevel = 0.5f + 0.3f * std::sin (3.0f * t);
    m.voiceZovLevel = m.voiceVozLevel = 0.3f;
    for (size_t i = 0; i < 20; ++i)
        m.moduleLevels[i] = 0.4f + 0.3f * std::sin (2.0f * t + (float) i);
    m.holdState = true;
    return m;
}

struct Timing
{
    double best, median, p90;
};

// Other work on the machine only ever adds time, so the best frame is the steadiest figure.
Timing summarise (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2], ms[ms.size() * 9 / 10] };
}

void frames (OrloCandelProcessor& processor, float scale, int count)
{
    WindowView view (processor);
    view.setSize (576, 282);
    view.pane.caption = [] { return juce::String ("ORLO CANDEL  |  INIT"); };
    // The window may be painted away from the image's corner, as it sits in the editor.
    const char* offset = std::getenv ("WINDOW_BENCH_OFFSET");
    const int shift = offset != nullptr ? std::atoi (offset) : 0;
    juce::Image image (juce::Image::ARGB, (int) ((576 + shift) * scale), (int) ((282 + shift) * scale), true);
    std::vector<double> stepMs, paintMs, sceneMs, zonesMs;
    using clock = ThreadClock;
    long allocations = 0, worstFrame = 0;
    for (int i = 0; i < count; ++i)
    {
        const bool counted = i >= 10; // the first frames build the caches
        allocationsCounted = 0;
        countingAllocations = counted;
        const auto t0 = clock::now();
        view.pane.advanceAt (moving (i), 1000.0 + i * 1000.0 / 30.0);
        view.pane.glass.sunCentre = view.pane.sunPosition();
        view.pane.frameClock = i / 30.0;
        const auto t1 = clock::now();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setOrigin ({ shift, shift });
            view.paintEntireComponent (g, false);
        }
        const auto t2 = clock::now();
        countingAllocations = false;
        allocations += allocationsCounted;
        worstFrame = std::max (worstFrame, allocationsCounted);
        // A dump of chosen frames, for comparing the pictures of two builds pixel by pixel.
        if (const char* dump = std::getenv ("WINDOW_BENCH_DUMP"); dump != nullptr && i % 37 == 20)
        {
            juce::PNGImageFormat png;
            juce::FileOutputStream out (juce::File (dump).getChildFile ("scale" + juce::String ((int) scale) + "-frame" + juce::String (i) + ".png"));
            out.setPosition (0);
            out.truncate();
            png.writeImageToStream (image, out);
        }
        {
            // Where the time goes: the scene alone, then the zone pictures alone.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.pane.glass.render (g, view.pane.area, view.pane.colours, {});
        }
        const auto t3 = clock::now();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.pane.drawZones (g, view.pane.area);
        }
        const auto t4 = clock::now();
        if (i >= 10) // the first frames build the caches
        {
            auto ms = [] (auto a, auto b) { return std::chrono::duration<double, std::milli> (b - a).count(); };
            stepMs.push_back (ms (t0, t1));
            paintMs.push_back (ms (t1, t2));
            sceneMs.push_back (ms (t2, t3));
            zonesMs.push_back (ms (t3, t4));
        }
    }
    const auto step = summarise (stepMs), paint = summarise (paintMs);
    std::printf ("scale %.0f: of the paint (best), the scene without pictures %6.3f ms, the zone pictures %6.3f ms\n", scale,
                 summarise (sceneMs).best, summarise (zonesMs).best);
    std::printf ("scale %.0f: step best %6.3f median %6.3f ms   paint best %6.3f median %6.3f p90 %6.3f ms   frame best %6.3f ms\n",
                 scale, step.best, step.median, paint.best, paint.median, paint.p90, step.best + paint.best);
    std::printf ("scale %.0f: heap allocations in %d frames (step and paint) %ld, at most %ld in one frame\n", scale,
                 count - 10, allocations, worstFrame);
}
} // namespace

int main()
{
    orlo::test::isolateHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        orlo::candel::LookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        {
            OrloCandelProcessor processor;
            for (int index : orlo::candel::ui::pictures::pictureSwitches())
                processor.params[(size_t) index]->setValueNotifyingHost (1.0f);
            const char* only = std::getenv ("WINDOW_BENCH_SCALE"); // one scale alone, for profiling
            if (only == nullptr || std::atoi (only) == 1)
                frames (processor, 1.0f, 300);
            if (only == nullptr || std::atoi (only) == 2)
                frames (processor, 2.0f, 200);
        }
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
