#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

// The three skins and the painter helpers every painter of the editor shares. No painter keeps a
// colour of its own: each looks the palette up through skinPalette (currentSkin) when it paints, so
// a skin change is a refresh of the look-and-feel's colour table and a repaint.
namespace orlo::candel
{
enum class Skin : int
{
    orlo = 0,
    noche = 1,
    azabache = 2
};

struct SkinPalette
{
    enum Slot
    {
        background = 0,
        plate,
        plateEdge,
        deep,
        face,
        spare,
        rule,
        dimText,
        mainText,
        cool,
        warm,
        hot,
        numSlots
    };

    std::array<juce::Colour, numSlots> colours;
    bool useTitleFont = false;

    juce::Colour operator[] (int slot) const noexcept { return colours[(size_t) slot]; }
    // Slot n with its alpha byte replaced.
    juce::Colour at (int slot, juce::uint8 alpha) const noexcept { return colours[(size_t) slot].withAlpha (alpha); }
};

// The skin every painter uses; NOCHE until the editor reads its setting. Message thread only.
extern int currentSkin;

// 1 NOCHE, 2 AZABACHE, anything else ORLO.
const SkinPalette& skinPalette (int skin) noexcept;
inline const SkinPalette& currentPalette() noexcept { return skinPalette (currentSkin); }

// Relative luminance and contrast ratio of two colours (alpha ignored).
float relativeLuminance (juce::Colour c) noexcept;
float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

// The foreground, opaque, when it reaches the ratio against the background; else the first lighter
// (dark background) or darker version of its hue that does; else white or black.
juce::Colour readableColour (juce::Colour foreground, juce::Colour background, float minimumRatio) noexcept;

// Inactive text: the dim slot made opaque, mixed 35 % toward the plate, raised to a contrast of 3
// against the plate when it falls short.
juce::Colour inactiveTextColour (const SkinPalette& palette) noexcept;

// The current skin's lettering font for a nominal size.
juce::Font skinFont (float nominalSize);

// A panel title "01  EL ROSETÓN" splits into a number tag "01" and the title "EL ROSETÓN"; a first
// word that is not all digits leaves no tag and the whole title.
struct PanelTitle
{
    juce::String number;
    juce::String rest;
};
PanelTitle splitPanelTitle (const juce::String& title);

// The outline rectangle of a header: half a pixel in, never negative.
juce::Rectangle<float> panelHeaderOutline (juce::Rectangle<float> area) noexcept;

void drawPanelHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool active);
void drawInsetBox (juce::Graphics& g, juce::Rectangle<float> area, bool lit);
} // namespace orlo::candel
