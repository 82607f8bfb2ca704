/*
 * Paints the editor's content as a cached layer with live layers over it. paintContent copies the
 * backdrop first, since it covers the whole area, then draws the title, status line, input meter,
 * knob labels and hints from the fields that the timer tick keeps up to date. paintBackdrop
 * renders the sky, plates and dividers through paintSky only when the size, skin, lit plates or
 * preset button bounds differ from those last drawn. The mask from litPlates is both part of that
 * cache key and the source of each plate header's lit state, so the picture and the key cannot
 * disagree.
 */
#include "editor/OrloCandelEditor.h"
#include "editor/PaintRules.h"
#include "look/Fonts.h"
#include "look/Skin.h"
#include "look/StrokeLettering.h"
#include "processor/OrloCandelProcessor.h"

using namespace orlo::candel;
using namespace orlo::candel::ui;

namespace
{
// Switch parameters are stored as floats, so the halfway point separates off from on; a value of
// exactly 0.5 counts as off.
bool isOn (const OrloCandelProcessor& p, int index) { return p.rawValues[(size_t) index]->load() > 0.5f; }

bool anyOn (const OrloCandelProcessor& p, std::initializer_list<int> indices)
{
    for (int i : indices)
        if (isOn (p, i))
            return true;
    return false;
}

juce::Colour labelColour (const SkinPalette& p) { return readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f); }

juce::Font plain14() { return makeFont (14.0f, 0.06f); }

void paintBackground (juce::Graphics& g, const SkinPalette& p, int w, int h)
{
    g.setGradientFill (juce::ColourGradient (p[SkinPalette::background].brighter (0.06f), 0.0f, 0.0f,
                                             p[SkinPalette::background].darker (0.25f), 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);

    // The same sky at every paint: a fresh generator with the same seed.
    juce::Random stars (2026);
    for (int i = 0; i < 140; ++i)
    {
        // Four numbers are drawn per star in a fixed order, so one draw more or less here moves
        // every later star. Positions are fractions of the size, so the pattern stretches with the
        // window instead of changing.
        const float x = stars.nextFloat() * (float) w, y = stars.nextFloat() * (float) h;
        const float s = stars.nextFloat(), a = stars.nextFloat();
        // Diameters run from 0.6 to just under 1.9 and the alpha below from 0.03 to just under
        // 0.08.
        const float d = 0.6f + 1.3f * s;
        g.setColour (p[SkinPalette::mainText].withAlpha (0.03f + 0.05f * a));
        g.fillEllipse (x, y, d, d);
    }
}
} // namespace

void OrloCandelEditor::paintContent (juce::Graphics& g)
{
    const auto& p = currentPalette();
    paintBackdrop (g);
    // The tick repaints small areas 30 times a second: each step draws only where the clip reaches.
    if (g.clipRegionIntersects ({ 20, 8, titleWidth + 16, 40 }))
        paintTitle (g);

    // This is the rectangle expireStatus repaints when it clears the text; the two must stay
    // equal, or old words could remain on screen.
    if (statusText.isNotEmpty() && g.clipRegionIntersects ({ 200, 48, 600, 15 }))
    {
        g.setFont (plain14());
        g.setColour (p.at (SkinPalette::mainText, 0xd9));
        g.drawFittedText (statusText, { 200, 49, 600, 13 }, juce::Justification::centred, 1, 0.7f);
    }

    // The margin takes in the word IN, which starts 6 pixels left of the meter and 11 above it.
    if (g.clipRegionIntersects (plates.inputMeterArea.expanded (8, 12)))
        paintInputMeter (g);

    if (dropHighlight)
    {
        g.setColour (p.at (SkinPalette::cool, 0xcc));
        g.drawRoundedRectangle (plates.vozArea.reduced (2).toFloat(), 6.0f, 2.0f);
    }

    if (hintText.isNotEmpty() && g.clipRegionIntersects (plates.windowArea.withHeight (30)))
    {
        // The text box starts 160 pixels in and ends 14 short of the right edge: for a width of
        // 600 it runs from 160 to 586. It must stay within the 30 pixel strip that showHint
        // repaints.
        const auto& w = plates.windowArea;
        g.setFont (plain14());
        g.setColour (p[SkinPalette::hot]);
        g.drawText (hintText, juce::Rectangle<int> (w.getX() + 160, w.getY() + 9, w.getWidth() - 174, 14),
                    juce::Justification::centredRight, true);
    }

    paintKnobLabels (g);
    paintVaivenHint (g);

    if (meters.holdState)
        if (auto* hold = controlFor (pid::hold))
        {
            // The ring's outer edge lies 4 pixels outside the button: 3 of expansion plus half the
            // 2 pixel stroke. repaintHold clears 6 pixels around it, so a wider ring needs a wider
            // repaint there.
            g.setColour (p.at (SkinPalette::cool, 0x59));
            g.drawRoundedRectangle (hold->getBounds().expanded (3).toFloat(), 5.0f, 2.0f);
        }
}

// What changes only with the skin, the scale and which plates are lit: the sky, the plates, the
// mixer's rule and the dividers. The software renderer takes several milliseconds to fill these, so
// they are drawn once into an image at the device's pixel scale and copied at every paint.
void OrloCandelEditor::paintBackdrop (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int skin = currentSkin;
    const int lit = litPlates();
    // Without a preset button an empty rectangle stands in the key, so the comparison still works
    // and the button's later arrival forces a redraw.
    const auto presetBounds = presetButton != nullptr ? presetButton->getBounds() : juce::Rectangle<int>();
    const int w = juce::roundToInt ((float) content.getWidth() * scale), h = juce::roundToInt ((float) content.getHeight() * scale);
    if (backdrop.isNull() || backdrop.getWidth() != w || backdrop.getHeight() != h || backdropSkin != skin
        || backdropLit != lit || backdropPreset != presetBounds)
    {
        // The image is not cleared, which relies on paintSky filling the whole area before
        // anything else. The minimum of 1 keeps the image valid when the content has no size yet.
        backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, w), juce::jmax (1, h), false);
        juce::Graphics b (backdrop);
        // The ratio comes from the rounded image size, not from the scale itself: content 1001
        // wide at 1.25 gives 1251 pixels and a ratio of about 1.24975, so the drawing ends exactly
        // at the image's edge.
        b.addTransform (juce::AffineTransform::scale ((float) backdrop.getWidth() / (float) juce::jmax (1, content.getWidth()),
                                                      (float) backdrop.getHeight() / (float) juce::jmax (1, content.getHeight())));
        paintSky (b);
        backdropSkin = skin;
        backdropLit = lit;
        backdropPreset = presetBounds;
    }
    // Equal sizes are copied without a transform. Otherwise the image is shrunk or stretched back
    // to content units: 2000 pixels for a content width of 1000 are drawn at 0.5, which a device
    // scale of 2 turns back into one pixel for one.
    if (backdrop.getWidth() == content.getWidth() && backdrop.getHeight() == content.getHeight())
        g.drawImageAt (backdrop, 0, 0);
    else
        g.drawImageTransformed (backdrop, juce::AffineTransform::scale ((float) content.getWidth() / (float) backdrop.getWidth(),
                                                                        (float) content.getHeight() / (float) backdrop.getHeight()));
}

int OrloCandelEditor::litPlates() const
{
    const auto& pr = processor;
    // The position in this list is the bit number that paintPlates asks for, so a new entry goes
    // at the end or the numbers there change too. With only zovOn and spaceOn set, bits 0 and 3
    // give a mask of 9.
    const bool lit[] = {
        isOn (pr, pid::zovOn), isOn (pr, pid::vozOn), isOn (pr, pid::glassOn), isOn (pr, pid::spaceOn), isOn (pr, pid::vaivenOn),
        isOn (pr, pid::celosiaOn), anyOn (pr, { 69, 73, 77, 81, 86, 90, 94, 98, 102, 106 }),
        anyOn (pr, { pid::lfo1On, pid::lfo2On, pid::lfo3On }),
    };
    int mask = 0;
    for (size_t i = 0; i < std::size (lit); ++i)
        mask |= lit[i] ? 1 << i : 0;
    return mask;
}

// Draws in content units into the cached image. Whatever is added here must depend only on what
// paintBackdrop compares, or it will stay stale until one of those values changes.
void OrloCandelEditor::paintSky (juce::Graphics& g)
{
    const auto& p = currentPalette();
    paintBackground (g, p, content.getWidth(), content.getHeight());

    if (presetButton != nullptr)
    {
        // The plate reaches 26 pixels beyond the button on both sides, hence 52 more in width. It
        // is part of the cached image, which is why the button's bounds belong to the key.
        const auto b = presetButton->getBounds();
        const juce::Rectangle<float> plate ((float) b.getX() - 26.0f, (float) b.getY(), (float) juce::jmax (0, b.getWidth() + 52),
                                            (float) juce::jmax (0, b.getHeight()));
        g.setColour (p[SkinPalette::deep]);
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (p[SkinPalette::plateEdge]);
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);
    }

    paintPlates (g);

    const auto& m = plates.mixerArea;
    g.setColour (p[SkinPalette::rule]);
    g.fillRect (m.getX(), m.getY(), m.getWidth(), 1);
    g.setFont (skinFont (11.0f));
    g.setColour (labelColour (p));
    g.drawText ("07  THE MIXER", juce::Rectangle<int> (m.getX(), m.getY() + 18, 110, 16), juce::Justification::centredLeft, true);

    paintDividers (g);
}

// The two title words in the program's lettering; the second deciphers when it arrives.
void OrloCandelEditor::paintTitle (juce::Graphics& g)
{
    const auto& p = currentPalette();
    // Glyph widths are multiplied by unit to get pixels: at size 15 that is 0.3125, so an advance
    // of 40 moves the pen 12.5 pixels.
    constexpr float size = 15.0f, baseline = 35.5f, unit = size / 48.0f;
    const auto dim = p[SkinPalette::dimText].brighter (0.2f);
    const juce::Colour first[3] = { dim, dim, dim };
    // The returned width places the second word, so a change to the first word or its size moves
    // the second along.
    const float w = drawStrokeText (g, "ORLO", 24.0f, baseline, size, first, false, {}, false);
    const float x2 = 24.0f + w + 16.5f;

    const auto c = meters.holdState ? p[SkinPalette::mainText].interpolatedWith (p[SkinPalette::cool], 0.35f) : p[SkinPalette::mainText];
    const juce::Colour second[3] = { c, p[SkinPalette::cool], p[SkinPalette::dimText] };
    const auto& target = titleDecipher.getTarget();
    const double now = juce::Time::getMillisecondCounterHiRes();
    // A title that never started deciphering, or has finished, is drawn as one whole word; only
    // the time in between needs the letter-by-letter path.
    if (titleDecipher.getRuns().empty() || ! (titleDecipher.getEndTime() > now))
    {
        drawStrokeText (g, target, x2, baseline, size, second, true, {}, false);
        return;
    }

    const auto shownText = titleDecipher.textAt (now);
    // The whole-word call above passes true for its flag. Drawn letter by letter, only the last
    // letter may pass it, and none does when the target holds a character with accent strokes.
    bool accented = false;
    for (auto ch : target)
        accented = accented || ! addAccentStrokes (ch).isEmpty();
    float advance = 0.0f;
    const int n = target.length();
    for (int j = 0; j < n; ++j)
    {
        const auto t = target[j];
        // The measures come from the target letter even while a scramble glyph stands in its
        // place, so the columns keep still as the letters change.
        const auto glyph = strokeGlyph (foldStrokeChar (t));
        const float xj = x2 + unit * advance;
        if (shownText[j] == t)
        {
            drawStrokeText (g, juce::String::charToString (t), xj, baseline, size, second, j == n - 1 && ! accented, {}, false);
        }
        else
        {
            // Scramble glyphs are often katakana, which the lettering face lacks.
            drawTextWithKana (g, juce::String::charToString (shownText[j]), skinFont (20.0f), c.withMultipliedAlpha (0.7f),
                              juce::Rectangle<float> (xj - 4.0f, 16.5f, unit * glyph.inkWidth + 8.0f, 23.0f),
                              juce::Justification::centred);
        }
        advance += glyph.advance;
    }
}

void OrloCandelEditor::paintPlates (juce::Graphics& g)
{
    const int mask = litPlates();
    const auto on = [mask] (int bit) { return (mask & (1 << bit)) != 0; };
    const std::pair<juce::Rectangle<int>, bool> lit[] = {
        { plates.windowArea, true }, { plates.zovArea, on (0) },      { plates.vozArea, on (1) },
        { plates.vidrioArea, on (2) }, { plates.alientoArea, true },  { plates.espacioArea, on (3) },
        { plates.vaivenArea, on (4) }, { plates.celosiaArea, on (5) }, { plates.claustroArea, on (6) },
        { plates.lfoArea, on (7) },
    };
    // The titles live in titledPlates, so each area finds its own by equal bounds; an area without
    // a match draws no header. The mixer is left out because paintSky writes its title itself.
    for (const auto& [area, active] : lit)
        for (const auto& plate : titledPlates())
            if (plate.bounds == area && plate.section != Section::mixer)
                drawPanelHeader (g, area.toFloat(), plate.title, active);
}

void OrloCandelEditor::paintDividers (juce::Graphics& g)
{
    g.setColour (currentPalette()[SkinPalette::rule]);
    const auto vertical = [&g] (int x, int y0, int y1)
    {
        // A plate too short for its margins, or not laid out yet, gets no line instead of one with
        // a negative height.
        if (y1 > y0)
            g.fillRect (x, y0, 1, y1 - y0);
    };
    const auto& c = plates.claustroArea;
    vertical (c.getX() + (c.getWidth() - 28) / 2 + 6, c.getY() + 34, c.getBottom() - 12);
    // Four rules part five rows of equal height, with the division's remainder left at the bottom.
    // A height of 344 gives rows of 60 and rules at 86, 146, 206 and 266 below the top.
    const int v = (c.getHeight() - 44) / 5;
    for (int k = 1; k <= 4; ++k)
        if (c.getWidth() - 28 > 0)
            g.fillRect (c.getX() + 14, c.getY() + 26 + k * v, c.getWidth() - 28, 1);
    const auto& l = plates.lfoArea;
    vertical (l.getX() + 316, l.getY() + 34, l.getBottom() - 12);
    vertical (l.getX() + 628, l.getY() + 34, l.getBottom() - 12);
}

void OrloCandelEditor::paintInputMeter (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto& a = plates.inputMeterArea;
    g.setColour (p[SkinPalette::deep]);
    g.fillRoundedRectangle (a.toFloat(), 3.0f);
    g.setColour (p[SkinPalette::plateEdge]);
    g.drawRoundedRectangle (a.toFloat(), 3.0f, 1.0f);

    const float peak = meters.inputLevel;
    // The bar grows upwards inside a 2 pixel border. For a height of 44 the inner height is 40; a
    // fill of 0.25 puts the top at 32 and leaves a bar 10 high.
    const float f = inputMeterFill (peak);
    const float inner = (float) juce::jmax (0, a.getHeight() - 4);
    const float top = (float) a.getY() + 2.0f + (1.0f - f) * inner;
    // A high peak wins over the take state. showInputMeter makes the same choice with the same
    // limits to decide whether to repaint, so a change here has to be made there too.
    g.setColour (peak > 0.89f ? p[SkinPalette::hot] : meters.takeState == 2 ? p.at (SkinPalette::hot, 0xd9) : p[SkinPalette::cool]);
    g.fillRect (juce::Rectangle<float> ((float) a.getX() + 2.0f, top, (float) juce::jmax (0, a.getWidth() - 4),
                                        juce::jmax (0.0f, (float) a.getY() + 2.0f + inner - top)));

    g.setFont (makeMonoFont (10.0f, 0.04f));
    g.setColour (labelColour (p));
    // Above the meter: below it the sample view would cover the word.
    g.drawText ("IN", juce::Rectangle<int> (a.getX() - 6, a.getY() - 11, 20, 10), juce::Justification::centred, true);
}

void OrloCandelEditor::paintKnobLabels (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto L = labelColour (p);
    // Read once, so all labels in one paint follow the same model even if the parameter changes
    // meanwhile.
    const float model = processor.rawValues[pid::model]->load();
    g.setFont (plain14());
    for (const auto& [knob, label] : knobLabels)
    {
        if (! knob->isVisible())
            continue;
        const auto b = knob->getBounds();
        // The label lies below the knob and 18 pixels beyond it on both sides, outside the knob's
        // own bounds, so repainting the knob alone does not refresh it.
        const juce::Rectangle<int> strip (b.getX() - 18, b.getBottom(), b.getWidth() + 36, 15);
        if (! g.clipRegionIntersects (strip))
            continue;
        const auto* feelKnob = dynamic_cast<const orlo::feel::Slider*> (knob);
        // While such a knob shows its value, the number takes the place of the name in the same
        // strip; other slider types keep their name.
        if (feelKnob != nullptr && feelKnob->showsValue())
        {
            g.setColour (p[SkinPalette::mainText]);
            g.drawText (knob->getTextFromValue (knob->getValue()).trim(), strip, juce::Justification::centred, true);
            continue;
        }
        // A knob without this property passes -1 on to knobLabelFor along with its stored label.
        const int param = (int) knob->getProperties().getWithDefault ("midiTarget", -1);
        g.setColour (L);
        g.drawText (knobLabelFor (param, label, model), strip, juce::Justification::centred, true);
    }
}

void OrloCandelEditor::paintVaivenHint (juce::Graphics& g)
{
    if (! g.clipRegionIntersects (plates.vaivenArea))
        return;
    g.setFont (makeMonoFont (10.0f, 0.04f));
    g.setColour (labelColour (currentPalette()));
    // The position control's visibility picks the hint: visible, the line about the shores; hidden
    // or absent, the pad's line, provided the pad control exists.
    auto* ferry = controlFor (pid::vaivenPos);
    if (ferry != nullptr && ferry->isVisible())
    {
        const auto* shape = controlFor (pid::vaivenTideShape);
        const int y = shape != nullptr ? shape->getY() + 6 : ferry->getY();
        g.drawText ("FROM A TO THE LAST SHORE", juce::Rectangle<int> (ferry->getRight() + 16, y, 150, 12),
                    juce::Justification::centredLeft, true);
    }
    else if (auto* padX = controlFor (pid::vaivenPadX))
    {
        // The middle dot is given as UTF-8 bytes, so the text must go through fromUTF8; JUCE's
        // plain constructor expects ASCII.
        g.drawText (juce::String::fromUTF8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN"),
                    juce::Rectangle<int> (padX->getX(), padX->getBottom() + 1, 240, 11), juce::Justification::centredLeft, true);
    }
}
