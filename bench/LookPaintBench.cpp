// Cost of the look's painters in the software renderer: one 70-pixel knob with a heard needle,
// the sample view with a loaded recording, the deciphering text, and a whole thanks page frame at
// the editor's base size. Prints microseconds per paint.
#include "look/DecipherText.h"
#include "look/FeelSlider.h"
#include "look/LookAndFeel.h"
#include "look/ThanksPage.h"
#include "processor/OrloCandelProcessor.h"
#include "support/TestEnvironment.cpp"
#include "views/SampleView.h"

#include <chrono>
#include <cstdio>

namespace
{
// Returns the mean over all runs, not a best or a median, so one slow run shifts the figure. The
// clock is read only twice, outside the loop, which keeps its own cost out of short work. fn
// receives the run's index so that it can vary its input; runs must be above zero because it is
// the divisor.
template <typename Fn>
double microsecondsPer (int runs, Fn&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        fn (i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro> (end - start).count() / runs;
}

// Each call builds a new Graphics, so the context's set-up is part of the measured time. The image
// is not cleared between runs: translucent pixels blend over the previous paint.
void paintInto (juce::Component& c, juce::Image& image)
{
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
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
            orlo::feel::Slider knob;
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setRange (0.0, 1.0);
            knob.setSize (70, 70);
            knob.getProperties().set ("heard", 0.6);
            juce::Image knobImage (juce::Image::ARGB, 70, 70, true);
            // The value steps through 0.00 to 0.99 and starts again, so run 250 paints 0.50. The
            // time includes setValue, which sends no notification.
            std::printf ("knob 70 px, heard:        %8.1f us\n",
                         microsecondsPer (5000, [&] (int i) { knob.setValue ((i % 100) / 100.0, juce::dontSendNotification); paintInto (knob, knobImage); }));

            OrloCandelProcessor processor;
            auto sample = std::make_shared<orlo::candel::Sample>();
            sample->buffer.setSize (1, 48000 * 4);
            sample->name = "CHOIR";
            // The peaks are set by hand to one flat level; nothing here computes them from the
            // buffer.
            sample->peaks.fill (0.5f);
            processor.sample = sample;
            SampleView view (processor);
            view.setSize (420, 90);
            view.playPosition = 0.3f;
            juce::Image viewImage (juce::Image::ARGB, 420, 90, true);
            std::printf ("sample view 420 x 90:     %8.1f us\n", microsecondsPer (2000, [&] (int) { paintInto (view, viewImage); }));

            orlo::candel::DecipherText title;
            // Run i starts at 1000 * i and asks for texts at offsets 0, 33, up to 957, so it ends
            // before the next run's start. The figure covers all 30 texts, not one.
            std::printf ("decipher start + 30 texts: %7.1f us\n", microsecondsPer (2000, [&] (int i)
            {
                title.start ("ORLO CANDEL", 1000.0 * i);
                for (int k = 0; k < 30; ++k)
                    juce::ignoreUnused (title.textAt (1000.0 * i + 33.0 * k));
            }));

            juce::Component editor;
            editor.setSize (1400, 864);
            orlo::thanks::Page page ("ORLO CANDEL");
            page.showOver (editor);
            page.stopTimer();
            page.setElapsedSeconds (4.0f);
            juce::Image pageImage (juce::Image::ARGB, 1400, 864, true);
            std::printf ("thanks page 1400 x 864:   %8.1f us\n", microsecondsPer (50, [&] (int) { paintInto (page, pageImage); }));
            page.setElapsedSeconds (0.0f);
            std::printf ("thanks page, stone only:  %8.1f us\n", microsecondsPer (50, [&] (int) { paintInto (page, pageImage); }));
            page.setElapsedSeconds (4.0f);
            // JUCE skips resized() when the size is unchanged, so the width alternates between
            // 1400 and 1399 to force a layout. Nothing is painted here.
            std::printf ("thanks page layout:       %8.1f us\n", microsecondsPer (50, [&] (int i) { page.setSize (1400 - (i % 2), 864); }));
            editor.removeChildComponent (&page);
        }
        // The inner scope has destroyed the components by now; the default must be cleared before
        // lookAndFeel itself goes, or JUCE would keep a dangling default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
