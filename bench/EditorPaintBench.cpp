// Cost of painting the whole editor with the software renderer, as a host's first frame or a full
// repaint after a skin change draws it: every plate, control, caption and view, at scale 1 and at
// the largest scale. Prints the median and the best of the runs in milliseconds.
#include "editor/DisplayArea.h"
#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"
#include "support/TestEnvironment.cpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
void paintWhole (juce::Component& c, juce::Image& image)
{
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

void report (const char* what, std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    std::printf ("%-28s median %7.2f ms   best %7.2f ms   (%zu paints)\n", what, ms[ms.size() / 2], ms.front(), ms.size());
}
} // namespace

int main()
{
    orlo::test::isolateHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        orlo::candel::ui::DisplaySource screen;
        screen.displays = [] { return std::vector<orlo::candel::ui::ScreenDisplay> { { { 0, 0, 3840, 2160 }, { 0, 0, 3840, 2160 }, true } }; };
        screen.mousePosition = [] { return juce::Point<int> (100, 100); };
        orlo::candel::ui::ScopedDisplaySource useScreen (screen);

        OrloCandelProcessor processor;
        OrloCandelEditor editor (processor);
        for (const float scale : { 1.0f, 1.75f })
        {
            editor.setSize (juce::roundToInt (1400 * scale), juce::roundToInt (864 * scale));
            juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
            paintWhole (editor, image); // fonts and glyph caches warm
            std::vector<double> ms;
            for (int i = 0; i < 40; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                paintWhole (editor, image);
                ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
            }
            char what[64];
            std::snprintf (what, sizeof (what), "whole editor, scale %.2f:", scale);
            report (what, ms);
        }
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
