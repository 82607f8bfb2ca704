/*
 * Builds the view menu from a snapshot of the editor's state, maps a result back to the editor's
 * callbacks, and writes the settings those choices set. The parts meet only in the item ids: a
 * size or rate id is its base plus a position, which the dispatcher subtracts again. Dispatching a
 * choice stores nothing by itself; the store functions are separate calls.
 */
#include "menus/ViewMenu.h"

namespace orlo::candel::ui
{
const std::array<float, 9>& viewSizes()
{
    static const std::array<float, 9> sizes { 0.5f, 0.6f, 0.7f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f };
    return sizes;
}

float sizeMenuFit (juce::Rectangle<int> area, bool standalone)
{
    // With no known screen the answer lies just above the largest size, so every size stays
    // enabled.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return 1.751f;
    const float margin = standalone ? 64.0f : 150.0f;
    const float byWidth = (float) (area.getWidth() - 16) / 1400.0f;
    const float byHeight = ((float) area.getHeight() - margin) / 864.0f;
    // On a 1920 x 1080 area a plug-in gets min(1904 / 1400, 930 / 864), about 1.08, so 100 % is
    // enabled and 115 % is not; the standalone program gets 1016 / 864, about 1.18, and 115 %
    // fits. The floor of 0.5 keeps the smallest size available on a tiny screen, and the added
    // 0.001 keeps float rounding from disabling a size that fits exactly.
    return juce::jmax (juce::jmin (byWidth, byHeight, 1.75f), 0.5f) + 0.001f;
}

juce::PopupMenu buildViewMenu (const ViewMenuState& s)
{
    juce::PopupMenu m;
    m.addSectionHeader ("SKIN");
    m.addItem (viewNoche, "NOCHE", true, s.skin == 1);
    m.addItem (viewOrlo, "ORLO", true, s.skin == 0);
    m.addItem (viewAzabache, "AZABACHE", true, s.skin == 2);

    m.addSectionHeader ("SIZE  (or drag the bottom-right corner)");
    const float fit = sizeMenuFit (s.userArea, s.standalone);
    const float current = (float) s.editorWidth / 1400.0f;
    const auto& sizes = viewSizes();
    for (size_t j = 0; j < sizes.size(); ++j)
    {
        const float size = sizes[j];
        const bool fits = size <= fit;
        // The tick allows for a dragged width: 1420 / 1400 is about 1.014 and still ticks 100 %.
        // Sizes lie at least 0.1 apart, so two can never be ticked together.
        m.addItem (viewSizeBase + (int) j,
                   juce::String (juce::roundToInt (size * 100.0f)) + " %" + (fits ? "" : "  (BIGGER THAN THIS SCREEN)"),
                   fits, std::abs (current - size) < 0.02f);
    }

    m.addSectionHeader (juce::String::fromUTF8 ("ÁNIMA  (THE DRAWING)"));
    m.addItem (viewRateBase + 0, "30 FPS", true, s.animaRate == 0);
    m.addItem (viewRateBase + 1, "15 FPS", true, s.animaRate == 1);
    m.addItem (viewRateBase + 2, "STILL  (A FRAME PER CHANGE: BIG SESSIONS, SLOW MACHINES)", true, s.animaRate == 2);
    // At STILL the item is greyed and unticked whatever descifreOn says, in step with
    // descifreForRate.
    m.addItem (viewDescifre, "DESCIFRE  (NAMES DECIPHER AS THEY ARRIVE)", s.animaRate != 2, s.animaRate != 2 && s.descifreOn);

    m.addSectionHeader ("LICENCE");
    m.addItem (viewLicences, "FONT LICENCES...");
    return m;
}

void applyViewChoice (int r, const ViewActions& a)
{
    // Calls an action only if the editor filled it in; calling an empty std::function would throw.
    auto run = [] (const auto& fn, auto... args) { if (fn) fn (args...); };
    const auto& sizes = viewSizes();
    // A result that matches no branch, such as 0 from a dismissed menu, does nothing. The size ids
    // run from 10 to 18 and the rate ids from 40 to 42, just below viewDescifre at 43, so another
    // rate would need the ids moved.
    if (r == viewNoche)
        run (a.applySkin, 1);
    else if (r == viewOrlo)
        run (a.applySkin, 0);
    else if (r == viewAzabache)
        run (a.applySkin, 2);
    else if (r >= viewSizeBase && r < viewSizeBase + (int) sizes.size())
        run (a.applyScale, sizes[(size_t) (r - viewSizeBase)]);
    else if (r >= viewRateBase && r <= viewRateBase + 2)
        run (a.chooseRate, r - viewRateBase);
    else if (r == viewDescifre)
        run (a.toggleDescifre);
    else if (r == viewLicences)
        run (a.openLicences);
}

namespace
{
template <typename Value>
void store (juce::PropertiesFile* settings, const char* key, Value v)
{
    if (settings == nullptr)
        return;
    settings->setValue (key, v);
    settings->getFile().getParentDirectory().createDirectory(); // JUCE writes the file, not its folder
    settings->saveIfNeeded();
}
} // namespace

void storeSkin (juce::PropertiesFile* settings, int skin)
{
    // An unknown skin number is stored as 0, so the file never holds one the menu cannot tick.
    store (settings, "skin", skin == 1 || skin == 2 ? skin : 0);
}

void storeScale (juce::PropertiesFile* settings, float requested)
{
    store (settings, "scale", (double) juce::jlimit (0.5f, 1.75f, requested));
}

bool descifreForRate (const juce::PropertiesFile* settings, int rate)
{
    // Answered before the settings are read and without writing to them, which is how the stored
    // choice outlives a spell at STILL.
    if (rate == 2)
        return false;
    return settings == nullptr || settings->getBoolValue ("descifre", true);
}

void storeRate (juce::PropertiesFile* settings, int rate)
{
    store (settings, "animaRate", juce::jlimit (0, 2, rate));
}

void storeDescifre (juce::PropertiesFile* settings, bool on)
{
    store (settings, "descifre", on);
}
} // namespace orlo::candel::ui
