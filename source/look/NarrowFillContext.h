#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlo::candel::ui
{
// A graphics context that hands everything on to another one, except that each path fill first
// narrows the clip to the path's own bounds. The software renderer sizes a fill's edge table by
// the clip, so a small shape in a large clip pays for every row of the clip; narrowed, it pays for
// its own rows and lays down exactly the same pixels. Lives for one paint, on the painting thread.
class NarrowFillContext final : public juce::LowLevelGraphicsContext
{
public:
    explicit NarrowFillContext (juce::LowLevelGraphicsContext& targetContext) noexcept : target (targetContext) {}

    void fillPath (const juce::Path&, const juce::AffineTransform&) override;

    bool isVectorDevice() const override { return target.isVectorDevice(); }
    void setOrigin (juce::Point<int> o) override { target.setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { target.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return target.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return target.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return target.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { target.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { target.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { target.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return target.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return target.getClipBounds(); }
    bool isClipEmpty() const override { return target.isClipEmpty(); }
    void saveState() override { target.saveState(); }
    void restoreState() override { target.restoreState(); }
    void beginTransparencyLayer (float opacity) override { target.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { target.endTransparencyLayer(); }
    void setFill (const juce::FillType& f) override { target.setFill (f); }
    void setOpacity (float o) override { target.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { target.setInterpolationQuality (q); }
    void fillAll() override { target.fillAll(); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { target.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { target.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { target.fillRectList (list); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { target.drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override { target.drawLine (l); }
    void setFont (const juce::Font& f) override { target.setFont (f); }
    const juce::Font& getFont() override { return target.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { target.drawGlyph (glyph, t); }
    bool drawTextLayout (const juce::AttributedString& s, const juce::Rectangle<float>& r) override
    {
        return target.drawTextLayout (s, r);
    }

private:
    juce::LowLevelGraphicsContext& target;
};
} // namespace orlo::candel::ui
