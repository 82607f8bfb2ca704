#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

// The view menu behind the header's skin switch: the skin, the editor's size, the window's drawing
// rate, the deciphering names and the font licences; and the editor settings it writes. The menu is
// built per click from a plain state (the display's user area is part of it, so the size fit can be
// checked for any screen) and its result is dispatched to the editor's own operations. Message
// thread only.
namespace orlo::candel::ui
{
// The sizes the menu offers, as scales of the 1400 x 864 content.
const std::array<float, 9>& viewSizes();

// The largest size the menu enables on a user area: the scale that fits it less 16 x 64 (the
// standalone program) or 16 x 150 (a plug-in), between 0.5 and 1.75, plus a hair; every size
// without an area.
float sizeMenuFit (juce::Rectangle<int> userArea, bool standalone);

struct ViewMenuState
{
    int skin = 1;                      // 0 ORLO, 1 NOCHE, 2 AZABACHE
    int editorWidth = 1400;            // the editor's width now; the tick follows it
    int animaRate = 0;                 // 0 30 FPS, 1 15 FPS, 2 STILL
    bool descifreOn = true;
    juce::Rectangle<int> userArea;     // of the display that shows the editor
    bool standalone = false;
};

enum ViewMenuItem
{
    viewNoche = 1,
    viewOrlo = 2,
    viewAzabache = 3,
    viewSizeBase = 10, // + position in viewSizes()
    viewRateBase = 40, // + rate
    viewDescifre = 43,
    viewLicences = 50
};

juce::PopupMenu buildViewMenu (const ViewMenuState&);

// What the menu's results do, filled by the editor.
struct ViewActions
{
    std::function<void (int skin)> applySkin;
    std::function<void (float scale)> applyScale;
    std::function<void (int rate)> chooseRate;
    std::function<void()> toggleDescifre;
    std::function<void()> openLicences;
};

void applyViewChoice (int result, const ViewActions&);

// The settings the menu's choices store, each written at once (a failed write is not reported).
// All of them accept a missing settings file and then only give what the choice sets.
void storeSkin (juce::PropertiesFile*, int skin);
void storeScale (juce::PropertiesFile*, float requestedScale);
// STILL turns deciphering off without forgetting the stored choice; the other rates bring it back.
bool descifreForRate (const juce::PropertiesFile*, int rate);
void storeRate (juce::PropertiesFile*, int rate);
void storeDescifre (juce::PropertiesFile*, bool on);
} // namespace orlo::candel::ui
