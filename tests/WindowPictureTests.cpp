#include "look/Skin.h"
#include "look/WindowColours.h"
#include "support/WindowFixture.h"
#include "views/AnimaPanePictures.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
// The window with the look installed, stepped by a fixed clock so that its picture is the same
// every run.
struct WindowPictureTest : orlo::test::WindowFixture
{
    std::unique_ptr<orlo::candel::LookAndFeel> look;
    int savedSkin = 1;

    void SetUp() override
    {
        savedSkin = orlo::candel::currentSkin;
        look = std::make_unique<orlo::candel::LookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        WindowFixture::SetUp();
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        orlo::candel::currentSkin = savedSkin;
    }

    static MeterSnapshot playing (float t)
    {
        MeterSnapshot m;
        for (size_t i = 0; i < 12; ++i)
            m.pitchLevels[i] = (i == 0 || i == 4 || i == 7) ? 0.6f + 0.3f * std::sin (t + (float) i) : 0.05f;
        m.outputPeak = 0.5f + 0.2f * std::sin (3.0f * t);
        m.voicePeaks = { 0.2f, 0.2f };
        for (size_t i = 0; i < 12; ++i)
            m.moduleLevels[i] = m.pitchLevels[i] * 0.5f;
        m.moduleLevels[12] = 0.4f;
        m.moduleLevels[14] = 0.3f;
        m.moduleLevels[15] = std::fmod (0.1f * t, 1.0f);
        m.moduleLevels[16] = 0.3f;
        m.moduleLevels[17] = 0.5f;
        m.moduleLevels[18] = 0.5f + 0.4f * std::sin (t);
        m.moduleLevels[19] = 0.4f;
        return m;
    }

    // Steps the scene to time t at 30 steps a second, as the editor's timer would.
    void runTo (float seconds)
    {
        const int steps = (int) std::lround (seconds * 30.0f);
        for (int i = 0; i < steps; ++i)
        {
            pane().advanceAt (playing ((float) i / 30.0f), 1000.0 + (double) i * (1000.0 / 30.0));
            pane().glass.sunCentre = pane().sunPosition();
        }
        pane().frameClock = seconds;
    }

    void allModules (bool on)
    {
        for (int index : { pid::glassOn, pid::spaceOn, pid::eolicaOn, pid::cortejoOn, pid::ascensionOn, pid::peregrinoOn,
                           pid::mantoOn, pid::susurroOn, pid::campanarioOn, pid::respiroOn, pid::bocaOn, pid::veladoraOn,
                           pid::celosiaOn })
            set (index, on ? 1.0f : 0.0f);
    }
};
} // namespace

TEST_F (WindowPictureTest, PicturesForPeople)
{
    const char* skins[] = { "orlo", "noche", "azabache" };
    for (int skin = 0; skin < 3; ++skin)
    {
        orlo::candel::currentSkin = skin;
        for (bool modules : { false, true })
        {
            for (float t : { 1.0f, 4.0f, 9.0f })
            {
                view = std::make_unique<WindowView> (*processor);
                view->setSize ((int) w, (int) h);
                allModules (modules);
                click (juce::Point<float> (cx, cy - 0.5f * R));
                runTo (t);
                orlo::test::savePng (orlo::test::snapshot (*view),
                                     juce::String ("window-") + skins[skin] + (modules ? "-on-" : "-off-") + juce::String ((int) t) + "s");
            }
        }
    }
}
