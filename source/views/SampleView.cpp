/*
 * Draws the recording's waveform with its loop and play marker, and turns mouse drags into changes
 * of START or LENGTH. A press opens an undo step and a gesture on both parameters, then runs the
 * drag code once; release, letGo() and the destructor all finish through endDrag(). The mouse
 * handlers wait for the host-call lock, while painting only tries it and falls back on the last
 * recording it saw.
 */
#include "views/SampleView.h"
#include "look/Fonts.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

using orlo::candel::SkinPalette;

SampleView::SampleView (OrloCandelProcessor& p) : processor (p), engine (p)
{
    // paint() draws the box differently under the mouse, so entering and leaving must repaint.
    setRepaintsOnMouseActivity (true);
}

SampleView::~SampleView()
{
    // Closed mid-drag (the host shuts the window with the mouse held): the host hears the end.
    const juce::ScopedLock hostIdle (processor.hostCalls());
    endDrag();
}

std::shared_ptr<orlo::candel::Sample> SampleView::currentSample() const
{
    // A paint must not stall behind a host restore. The mouse handlers already hold this lock when
    // they call here; it is re-entrant, so their try succeeds and they see the current recording.
    const juce::ScopedTryLock hostIdle (processor.hostCalls());
    if (hostIdle.isLocked())
        lastSample = processor.sample;
    // The caller's shared pointer keeps the recording alive for as long as it draws, even if the
    // host swaps it meanwhile.
    return lastSample;
}

std::pair<float, float> SampleView::shownLoop() const
{
    return { engine.shown (pid::start), engine.shown (pid::length) };
}

void SampleView::paint (juce::Graphics& g)
{
    using namespace orlo::candel;
    const auto& p = currentPalette();
    const float W = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float H = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    // The waveform area starts at 7, 6 and is 14 pixels narrower and 12 lower than the component;
    // the clamps keep a tiny component from giving negative sizes.
    const float W2 = juce::jmax (W - 12.0f, 0.0f);
    const float H2 = juce::jmax (H - 10.0f, 0.0f);

    drawInsetBox (g, { 1.0f, 1.0f, W, H }, isMouseOver());

    const auto sample = currentSample();
    if (sample == nullptr || sample->buffer.getNumSamples() == 0)
    {
        g.setColour (inactiveTextColour (p));
        g.setFont (makeFont (14.0f, 0.06f));
        g.drawFittedText (hintText, { 7, 6, juce::roundToInt (W2), juce::roundToInt (H2) }, juce::Justification::centred, 2);
        return;
    }

    const auto [start, length] = shownLoop();
    const float s = juce::jlimit (0.0f, 1.0f, start);
    // A loop that would run past the recording is drawn up to its end: start 0.7 with length 0.5
    // ends at 1.
    const float e = juce::jlimit (0.0f, 1.0f, s + length);

    g.setColour (p.at (SkinPalette::cool, 0x1f));
    g.fillRect (juce::Rectangle<float> (7.0f + W2 * s, 6.0f, (e - s) * W2, H2));

    const auto& peaks = sample->peaks;
    const int n = (int) peaks.size();
    // The floor keeps the division below valid for a silent recording.
    float peakMax = 0.0001f;
    for (auto v : peaks)
        peakMax = juce::jmax (peakMax, v);
    const float centre = 6.0f + H2 / 2.0f;
    const auto inside = p.at (SkinPalette::mainText, 0xcc);
    const auto outside = p.at (SkinPalette::dimText, 0x73);
    for (int i = 0; i < n; ++i)
    {
        // Each bar stands in the middle of its share: 100 peaks over 300 pixels put the first at
        // 1.5 and the second at 4.5.
        const float x = ((float) i + 0.5f) * W2 / (float) n;
        // Heights are relative to the loudest peak, so a quiet recording still fills the panel;
        // silence keeps a line one pixel high.
        const float half = juce::jmax (peaks[(size_t) i] * (H2 / 2.0f) / peakMax, 0.5f);
        const float f = (float) i / (float) n;
        g.setColour (s <= f && f <= e ? inside : outside);
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x + 7.0f), centre - half, 1.0f, 2.0f * half));
    }

    if (H2 > 0.0f)
    {
        g.setColour (p[SkinPalette::cool]);
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (7.0f + W2 * s), 6.0f, 1.0f, H2));
        g.setColour (p.at (SkinPalette::cool, 0x80));
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (7.0f + W2 * e), 6.0f, 1.0f, H2));
    }

    if (playPosition >= 0.0f)
    {
        g.setColour (p.at (SkinPalette::mainText, 0xe6));
        g.fillEllipse (7.0f + W2 * playPosition - 2.5f, 6.5f, 5.0f, 5.0f);
    }

    const int h = juce::jmin (juce::roundToInt (H2), 11);
    g.setFont (makeMonoFont (10.0f, 0.04f));
    g.setColour (readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f));
    g.drawText (captionText(),
                juce::Rectangle<int> (7, 6 + juce::roundToInt (H2) - h, juce::roundToInt (W2), h),
                juce::Justification::bottomLeft, true);
}

juce::String SampleView::captionText() const
{
    const auto sample = currentSample();
    if (sample == nullptr)
        return {};
    // A recording without a sample rate shows 0.0 seconds instead of dividing by zero.
    const double seconds = sample->sampleRate > 0.0 ? sample->buffer.getNumSamples() / sample->sampleRate : 0.0;
    return sample->name + "   " + juce::String (seconds, 1) + " S";
}

// A drag opens and fills a step of the undo history a host's restore clears on its own thread:
// each of its events holds the host-call lock.
void SampleView::mouseDown (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    // Without a recording, or with the right button, no drag begins, and the moves and release
    // that follow do nothing.
    if (currentSample() == nullptr || e.mods.isRightButtonDown())
        return;

    dragging = true;
    // A Shift drag is relative to the length and pointer position at the press, so both are kept
    // here.
    lengthAtDown = processor.rawValues[pid::length]->load();
    xAtDown = e.position.x;
    // What came before belongs to the step before this one; a drag back to where it began is no step.
    step.open (stampTransaction (e.mods.isShiftDown() ? "LENGTH  (THE WAVEFORM)" : "START  (THE WAVEFORM)"));
    // Both gestures open because Shift is read again on each move: one drag may go from START to
    // LENGTH, and neither may change outside a gesture.
    processor.params[pid::start]->beginChangeGesture();
    processor.params[pid::length]->beginChangeGesture();
    // The press itself already counts, so a plain click moves START to the pointer.
    mouseDrag (e);
}

void SampleView::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    if (! dragging)
        return;

    // At least 1, since both branches divide by it.
    const float w = (float) juce::jmax (getWidth() - 12, 1);
    if (e.mods.isShiftDown())
    {
        // Over a width of 400, a move of 100 pixels adds 0.25, so a length of 0.5 becomes 0.75.
        const float v = (float) juce::roundToInt (e.position.x - xAtDown) / w + lengthAtDown;
        engine.setInGesture (pid::length, juce::jlimit (0.02f, 1.0f, v));
    }
    else
    {
        const float v = (float) (e.x - 6) / w;
        // START stops at 0.98, which leaves room for the shortest length of 0.02.
        engine.setInGesture (pid::start, juce::jlimit (0.0f, 0.98f, v));
    }
    repaint();
}

void SampleView::mouseUp (const juce::MouseEvent&)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    endDrag();
}

void SampleView::letGo()
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    endDrag();
}

void SampleView::endDrag()
{
    // Makes a second call harmless: a release followed by letGo() or the destructor ends each
    // gesture just once.
    if (! dragging)
        return;
    dragging = false;
    processor.params[pid::start]->endChangeGesture();
    processor.params[pid::length]->endChangeGesture();
    step.close(); // the drag's last values land in its own step
}

void SampleView::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onLoad)
        onLoad();
}
