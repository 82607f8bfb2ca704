/*
 * Steps the window's scene by times and meter values given by hand, paints it into images, and
 * compares pixels, build counters and scene state. A test sets parameters on the processor, steps
 * the pane with advanceAt or frameStep, and then paints the whole view or the glass alone.
 * Pictures are compared through a coarse grid of probes. The skin is global and the parameters
 * belong to the processor, so both outlive a window: a test that replaces its view starts with
 * fresh scene state but with the settings left before.
 */
#include "look/Fonts.h"
#include "look/Skin.h"
#include "look/WindowColours.h"
#include "support/WindowFixture.h"
#include "views/AnimaPanePictures.h"
#include "views/AnimaPaneZones.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <tuple>
#include <set>

using namespace orlo::candel::ui;
using orlo::test::pixel;

namespace
{
// The window with the look installed, stepped by a fixed clock so that its picture is the same
// every run.
struct WindowPictureTest : orlo::test::WindowFixture
{
    // JUCE does not take ownership of a default look, so the fixture keeps it alive for as long as
    // the window may draw with it.
    std::unique_ptr<orlo::candel::LookAndFeel> look;
    int savedSkin = 1;

    void SetUp() override
    {
        // The skin is a global that several tests change; the saved value keeps such a change from
        // reaching the next test.
        savedSkin = orlo::candel::currentSkin;
        look = std::make_unique<orlo::candel::LookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        // Comes after the look is installed, so that whatever the base fixture builds finds it
        // already in place.
        WindowFixture::SetUp();
    }

    void TearDown() override
    {
        // The reverse of the set-up: the window goes first, then JUCE forgets the look, and then
        // the look is destroyed. JUCE asserts if a look is deleted while something still uses it.
        WindowFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        orlo::candel::currentSkin = savedSkin;
    }

    // Made-up meters for a sounding chord. They depend on t alone, so two runs stepped through the
    // same times get the same values.
    static MeterSnapshot playing (float t)
    {
        MeterSnapshot m;
        // Pitch classes 0, 4 and 7 swing between 0.3 and 0.9, the other nine stay at 0.05.
        for (size_t i = 0; i < 12; ++i)
            m.pitchClassLevels[i] = (i == 0 || i == 4 || i == 7) ? 0.6f + 0.3f * std::sin (t + (float) i) : 0.05f;
        m.outputLevel = 0.5f + 0.2f * std::sin (3.0f * t);
        m.voiceZovLevel = m.voiceVozLevel = 0.2f;
        for (size_t i = 0; i < 12; ++i)
            m.moduleLevels[i] = m.pitchClassLevels[i] * 0.5f;
        m.moduleLevels[12] = 0.4f;
        m.moduleLevels[14] = 0.3f;
        // A ramp that falls back to 0 every ten seconds: t = 4 gives 0.4, t = 12 gives 0.2.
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
        // Rounded, so that a product just under a whole number loses no step. For 1 second there
        // are 30 steps, the last at t = 29/30. Each call begins again at 1000 ms, so it belongs on
        // a pane that has not been stepped to a later time.
        const int steps = (int) std::lround (seconds * 30.0f);
        for (int i = 0; i < steps; ++i)
        {
            pane().advanceAt (playing ((float) i / 30.0f), 1000.0 + (double) i * (1000.0 / 30.0));
            // The glass is told where the sun stands after each step, which is also the state
            // frameStep leaves behind.
            pane().glass.sunCentre = pane().sunPosition();
        }
        // Set directly, so that the time shown in the window is the exact second asked for and not
        // a sum of steps.
        pane().frameClock = seconds;
    }

    void allModules (bool on)
    {
        // Sets the switches alone; mixes, cutoffs and other values keep what they had.
        for (int index : pictures::pictureSwitches())
            set (index, on ? 1.0f : 0.0f);
    }

    // The scene alone (no zone pictures) into an image the size of the window, by the pane's own
    // glass or by another one.
    juce::Image scene (float scale = 1.0f, GlassCache* glass = nullptr)
    {
        // The image starts transparent and has real pixels for the scale: a 576 × 282 window at
        // scale 2 gives 1152 × 564. The transform below lets the glass go on drawing in window
        // units.
        juce::Image image (juce::Image::ARGB, (int) (w * scale), (int) (h * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The glass is painted without going through the view's own paint, so the colours of the
        // current skin are fetched here.
        pane().colours = WindowColours::fromPalette (orlo::candel::currentPalette());
        (glass != nullptr ? *glass : pane().glass).render (g, pane().area, pane().colours, {});
        return image;
    }

    // Pixel probes every 8 pixels: enough to tell two pictures apart without comparing whole images.
    static std::vector<juce::uint32> probes (const juce::Image& image)
    {
        // A 576 × 282 image gives 72 columns × 36 rows = 2592 probes, row by row, so equal lists
        // mean equal colours at equal places. A difference that falls wholly between the probes
        // goes unseen.
        std::vector<juce::uint32> out;
        for (int y = 1; y < image.getHeight(); y += 8)
            for (int x = 3; x < image.getWidth(); x += 8)
                out.push_back (image.getPixelAt (x, y).getARGB());
        return out;
    }
};
} // namespace

// Pictures for a person, each skin with every module off and on at three moments. Each shows
// the held petal's mark in the skin's cool colour, the modules' pictures where they are on, and
// a scene that moves with the clock.
TEST_F (WindowPictureTest, PicturesForPeople)
{
    const char* skins[] = { "orlo", "noche", "azabache" };
    std::map<std::tuple<int, bool, int>, std::vector<juce::uint32>> seen;
    // Looking up a key that was never stored would quietly give an empty list, so the times asked
    // for below must be those painted: 1, 4 and 9.
    auto shown = [&seen] (int skin, bool modules, int t) { return seen[std::make_tuple (skin, modules, t)]; };
    for (int skin = 0; skin < 3; ++skin)
    {
        orlo::candel::currentSkin = skin;
        for (bool modules : { false, true })
        {
            for (float t : { 1.0f, 4.0f, 9.0f })
            {
                // A new window for each picture, since a second click on a petal lets its note go
                // and the scene of the last run would carry over. The module switches live in the
                // processor and are set again.
                view = std::make_unique<WindowView> (*processor);
                view->setSize ((int) w, (int) h);
                allModules (modules);
                click (juce::Point<float> (cx, cy - 0.5f * R));
                runTo (t);
                // One picture of each set with the longest hint, over the petals.
                if (t > 3.0f && t < 5.0f)
                    view->mouseMove (at ({ cx, cy - 0.7f * R }, { cx, cy - 0.7f * R }, 0));
                const auto image = orlo::test::snapshot (*view);
                orlo::test::savePng (image, juce::String ("window-") + skins[skin] + (modules ? "-on-" : "-off-") + juce::String ((int) t) + "s");

                const int note = pane().heldNotes[0];
                // Stops the test here, because a negative note has a negative mark fraction and
                // the probe below would land in the wrong place.
                ASSERT_GE (note, 0) << "the click holds the top petal's note";
                // The mark moves outwards with the octave: a fraction of 0.5 puts it at 0.36 R +
                // 0.5 × 0.57 R = 0.645 R above the centre.
                const float markRadius = 0.36f * R + pictures::heldMarkFraction (note) * 0.57f * R;
                EXPECT_LE (orlo::test::colourDistance (pixel (image, cx, cy - markRadius), pane().colours.cool), 40)
                    << skins[skin] << " " << t << ": the held note's mark";
                seen[std::make_tuple (skin, modules, (int) t)] = probes (image);
            }
        }
    }
    for (int skin = 0; skin < 3; ++skin)
        for (int t : { 1, 4, 9 })
        {
            // Compared after the loops, when the pictures for both switch states and the 1 second
            // reference are stored.
            EXPECT_NE (shown (skin, true, t), shown (skin, false, t)) << skins[skin] << " " << t << ": the modules show";
            if (t > 1)
                EXPECT_NE (shown (skin, true, t), shown (skin, true, 1)) << skins[skin] << ": the scene moves";
        }
    EXPECT_NE (shown (0, true, 4), shown (1, true, 4));
    EXPECT_NE (shown (1, true, 4), shown (2, true, 4));
}

// What the engine publishes may be spoilt (a NaN or an infinity from a blown-up filter): the
// window then draws what it draws for a silent engine at the knobs' own values.
TEST_F (WindowPictureTest, NonFiniteEngineValuesDrawWhatSilenceAtTheKnobsDraws)
{
    allModules (true);
    click (juce::Point<float> (cx, cy - 0.5f * R));
    const float spoilt[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    MeterSnapshot bad;
    // Runs on through both loops, so that NaN, plus infinity and minus infinity take turns across
    // the levels and all three kinds are met.
    int k = 0;
    for (auto& v : bad.pitchClassLevels)
        v = spoilt[k++ % 3];
    for (auto& v : bad.moduleLevels)
        v = spoilt[k++ % 3];
    bad.voiceZovLevel = bad.outputLevel = bad.samplePosition = spoilt[0];
    bad.voiceVozLevel = bad.inputLevel = spoilt[1];

    const std::uint32_t now = 50000;
    // Works on whichever window view holds at the time of the call, so the same steps serve the
    // twin after the swap. The clock stands still at now, and 45 steps at 30 a second make the 1.5
    // seconds given to frameClock.
    auto stepThrough = [this, now] (const MeterSnapshot& m)
    {
        pane().reader.clock = [now] { return now; };
        for (int i = 0; i < 45; ++i)
        {
            pane().advanceAt (m, 1000.0 + (double) i * (1000.0 / 30.0));
            pane().glass.sunCentre = pane().sunPosition();
        }
        pane().frameClock = 1.5;
    };

    // The engine runs and every value it played reads back spoilt.
    processor->heartbeat.store (now - 10u);
    // The heartbeat is 10 ms old, well inside the 400 ms limit, so the pane would take these
    // values rather than the knobs.
    for (int i = 0; i < numParams; ++i)
        processor->heardValues[i].store (spoilt[i % 3]);
    stepThrough (bad);
    // Checked before any painting: a NaN that once enters a value carried from step to step stays
    // there, and these lines tell which part of the scene took it in.
    for (size_t i = 0; i < 12; ++i)
        ASSERT_TRUE (std::isfinite (pane().pitchGlow[i])) << i;
    ASSERT_TRUE (std::isfinite (pane().voiceGlow));
    ASSERT_TRUE (std::isfinite (pane().sunPosition().x) && std::isfinite (pane().sunPosition().y));
    for (const auto& pt : pane().glass.strandPoints)
        ASSERT_TRUE (std::isfinite (pt.x) && std::isfinite (pt.y)) << "the strands";
    for (const auto& line : pane().glass.ridgelines)
        for (const auto& pt : line)
            ASSERT_TRUE (std::isfinite (pt.x) && std::isfinite (pt.y)) << "the terrain";
    for (const float a : pane().glass.activity)
        ASSERT_TRUE (std::isfinite (a));
    // Taken now, while the heartbeat is still fresh and view is still the first window.
    const auto picture = probes (orlo::test::snapshot (*view));

    // A twin window on a silent engine (its last block long ago, so the knobs count).
    auto twin = std::make_unique<WindowView> (*processor);
    twin->setSize ((int) w, (int) h);
    // The click reached the first window only, so its held note and petal glow are handed over;
    // without them the two pictures would differ for a reason that has nothing to do with the
    // meters.
    twin->pane.heldNotes = pane().heldNotes;
    twin->pane.petalGlow = pane().petalGlow;
    // From here pane() and stepThrough mean the twin, while the first window lives on in the other
    // pointer.
    std::swap (view, twin);
    // 5000 ms is past the limit, so the spoilt values still stored in the processor are passed
    // over for the knobs.
    processor->heartbeat.store (now - 5000u);
    stepThrough (MeterSnapshot {});
    EXPECT_EQ (probes (orlo::test::snapshot (*view)), picture);
}

// Each zone picture shows its module where its zone lies: switched on, or with the value it
// pictures raised, it draws more strongly there than before, every other value standing still.
TEST_F (WindowPictureTest, EachPictureShowsItsModulesSwitchAndValuesWhereItsZoneLies)
{
    using Settings = std::vector<std::pair<int, float>>;
    struct Case
    {
        const char* what;
        // Both lists are applied in order to a window with its modules off, so a value that must
        // be equal on both sides has to stand in both.
        Settings less, more;                  // plain values, over every module off
        juce::Rectangle<float> region;        // in fractions of the window's width and height
    };
    const float G = 0.86f;                    // the horizon, as a fraction of the height
    auto box = [] (float x0, float y0, float x1, float y1) { return juce::Rectangle<float>::leftTopRightBottom (x0, y0, x1, y1); };
    // The flower's left, right and top edges as fractions of the window, for regions that must lie
    // beside or above it.
    const float l = (cx - R) / w, r = (cx + R) / w, top = (cy - R) / h;
    const Case cases[] = {
        { "ESPACIO's shafts", { { pid::spaceMix, 1.0f } }, { { pid::spaceOn, 1.0f }, { pid::spaceMix, 1.0f } },
          box (cx / w, (cy + 1.1f * R) / h, (cx + 2.0f * R) / w, G - 0.05f) },
        { "ESPACIO's mix", { { pid::spaceOn, 1.0f }, { pid::spaceMix, 0.0f } }, { { pid::spaceOn, 1.0f }, { pid::spaceMix, 1.0f } },
          box (cx / w, (cy + 1.1f * R) / h, (cx + 2.0f * R) / w, G - 0.05f) },
        { "EOLICA's harp", {}, { { pid::eolicaOn, 1.0f } }, box (0.03f, top, (cx - 1.32f * R - 12.0f) / w, G - 0.04f) },
        { "PEREGRINO's echoes", { { pid::peregrinoMix, 1.0f }, { pid::peregrinoFeedback, 0.8f } },
          { { pid::peregrinoOn, 1.0f }, { pid::peregrinoMix, 1.0f }, { pid::peregrinoFeedback, 0.8f } },
          box (r + 0.02f, top, 0.86f, (cy + R) / h) },
        { "CELOSIA's lattice", {}, { { pid::celosiaOn, 1.0f } }, box ((cx - 0.3f * R) / w, G, 0.8f, 0.98f) },
        { "CELOSIA's cutoff, a finer lattice", { { pid::celosiaOn, 1.0f }, { pid::celosiaCutoff, 20000.0f } },
          { { pid::celosiaOn, 1.0f }, { pid::celosiaCutoff, 20.0f } }, box ((cx - 0.3f * R) / w, G, 0.8f, 0.98f) },
        { "SUSURRO's dome", {}, { { pid::susurroOn, 1.0f } }, box (0.3f, 0.0f, 0.7f, 0.06f) },
        { "MANTO's mist", {}, { { pid::mantoOn, 1.0f }, { pid::mantoMix, 1.0f } }, box (0.0f, G - 0.06f, l - 0.05f, G + 0.1f) },
        { "CAMPANARIO's tower", {}, { { pid::campanarioOn, 1.0f } }, box (0.94f, G - 0.45f, 1.0f, G) },
        { "VELADORA's candle", {}, { { pid::veladoraOn, 1.0f } }, box (0.8f, G - 0.2f, 0.87f, G) },
        { "VELADORA's flame", { { pid::veladoraOn, 1.0f }, { pid::veladoraFlame, 0.0f } },
          { { pid::veladoraOn, 1.0f }, { pid::veladoraFlame, 1.0f } }, box (0.82f, G - 0.2f, 0.85f, G - 16.0f / h - 0.035f) },
        { "BOCA's lips", {}, { { pid::bocaOn, 1.0f } }, box (0.78f, 0.05f, 0.88f, 0.21f) },
        { "RESPIRO's arch", {}, { { pid::respiroOn, 1.0f } }, box ((cx - 1.45f * R) / w, cy / h, (cx - 1.25f * R) / w, (cy + R) / h) },
        { "ASCENSION's motes", {}, { { pid::ascensionOn, 1.0f }, { pid::ascensionMix, 1.0f } }, box (l, 0.0f, r, top) },
        { "CORTEJO's rings", {}, { { pid::cortejoOn, 1.0f }, { pid::cortejoMix, 1.0f } },
          box ((cx - 1.25f * R) / w, (cy - 0.3f * R) / h, (cx - 0.98f * R) / w, (cy + 0.3f * R) / h) },
        { "VIDRIO's petals", {}, { { pid::glassOn, 1.0f } }, box ((cx - 0.1f * R) / w, (cy - 0.9f * R) / h, (cx + 0.1f * R) / w, (cy - 0.4f * R) / h) },
    };

    // Middling levels, so that pictures whose strength follows the sound have something to show.
    MeterSnapshot sounding;
    sounding.moduleLevels.fill (0.5f);
    pane().meters = sounding;
    // No step is made in this test, so the clock, the horizon and the colours are set by hand. The
    // horizon must equal G, since the regions are measured from it.
    pane().sceneClock = 1.3f;
    pane().glass.horizonFraction = G;
    pane().colours = WindowColours::fromPalette (orlo::candel::currentPalette());
    // The ink the zone pictures alone lay into a region.
    auto inkIn = [this] (const Settings& settings, juce::Rectangle<float> region)
    {
        // Clears the switches left on by the case before; other values stay as they were last set.
        allModules (false);
        for (const auto& [index, value] : settings)
            set (index, value);
        juce::Image image (juce::Image::ARGB, (int) w, (int) h, true);
        {
            // The inner block ends the drawing context, so its drawing is finished before the
            // pixels are read.
            juce::Graphics g (image);
            pane().drawZones (g, pane().area);
        }
        // Fractions become pixels, rounded outwards: the dome's region, 0.3 to 0.7 of 576, is
        // 172.8 to 403.2 and so covers columns 172 to 403.
        const auto px = region.transformedBy (juce::AffineTransform::scale (w, h)).getSmallestIntegerContainer();
        double ink = 0.0;
        for (int y = px.getY(); y < px.getBottom(); ++y)
            for (int x = px.getX(); x < px.getRight(); ++x)
                ink += image.getPixelAt (x, y).getAlpha();
        // Ink is counted in fully opaque pixels: two pixels with an alpha of 51 add up to 0.4.
        return ink / 255.0;
    };
    for (const auto& c : cases)
    {
        const double less = inkIn (c.less, c.region), more = inkIn (c.more, c.region);
        EXPECT_GT (more - less, 3.0) << c.what << ": from " << less << " to " << more; // three pixels' worth at least
    }
}

TEST_F (WindowPictureTest, AnEmptyWindowPaintsNothing)
{
    // One side of zero is enough to make the window empty, even with its full height.
    view->setSize (0, 282);
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        view->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0u);
    EXPECT_FALSE (pane().advanceAt ({}, 1000.0));
    EXPECT_TRUE (pane().glass.strands.empty()) << "nothing to regenerate in an empty window";
}

TEST_F (WindowPictureTest, TheBadgesFollowTheWindowsState)
{
    // Minutes, seconds and thirtieths: 61.5 is 1 minute, 1 second and 0.5 × 30 = 15 frames.
    EXPECT_EQ (windowClockText (61.5), "01:01:15");
    EXPECT_EQ (windowClockText (0.0), "00:00:00");
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (image);
    EXPECT_TRUE (drawBadge (g, {}, 10, 10, orlo::candel::makeMonoFont (10, 0), pane().colours, false, false, true).isEmpty());

    // The size goes in front of the text, so one comparison covers wording, font and order
    // together.
    auto texts = [this]
    {
        juce::StringArray out;
        for (const auto& b : pane().badges (0.0))
            out.add ((b.large ? "large " : "small ") + b.text);
        return out;
    };
    // A global, so it is set back at the end. The checks here are EXPECTs, which let the test go
    // on after a failure and reach that line.
    orlo::candel::descifreOn = false;
    pane().frameClock = 61.5;
    EXPECT_EQ (texts(), juce::StringArray (juce::String ("small 01:01:15"))) << "no caption, no readout, no hint, no HOLD";

    pane().caption = [] { return juce::String ("INIT"); };
    pane().meters.holdState = true;
    set (pid::bocaOn, 1.0f);
    const juce::Point<float> lips { 0.83f * w, 0.13f * h };
    view->mouseMove (at (lips, lips, 0));
    // Read from the zone instead of spelled out, so a new wording of the hint does not break the
    // test.
    const auto hint = pane().touch.zones[lipsZone].hint;
    EXPECT_EQ (texts(), juce::StringArray (juce::String ("small INIT"), juce::String ("small 01:01:15"), "small " + hint,
                                             juce::String ("large HOLD")));

    view->mouseDown (at (lips, lips));
    view->mouseDrag (at (lips + juce::Point<float> (0, -30), lips));
    const auto value = processor->params[pid::bocaMove]->getCurrentValueAsText();
    EXPECT_EQ (texts()[2], "large MOVE  " + value) << "the drag readout in the large font, in place of the hint";
    // The pointer returns to the lips before the button is let go, so the same zone is under it
    // when the hint comes back.
    view->mouseDrag (at (lips, lips));
    view->mouseUp (at (lips, lips));
    EXPECT_EQ (texts()[2], "small " + hint) << "after the drag the hovered zone's hint returns";
    orlo::candel::descifreOn = true;
}

TEST_F (WindowPictureTest, TheFirstStepIsAThirtiethAndALongPauseMovesATenthAtMost)
{
    // There is no earlier time to measure from, so the first step counts as 1/30 second whatever
    // the clock says.
    pane().advanceAt ({}, 5000.0);
    EXPECT_FLOAT_EQ (pane().sceneClock, 1.0f / 30.0f);
    pane().advanceAt ({}, 5020.0);
    EXPECT_FLOAT_EQ (pane().sceneClock, 1.0f / 30.0f + 0.02f);
    // 3980 ms have passed but the scene moves 0.1: 1/30 + 0.02 + 0.1.
    pane().advanceAt ({}, 9000.0);
    EXPECT_FLOAT_EQ (pane().sceneClock, 1.0f / 30.0f + 0.12f);
    EXPECT_FLOAT_EQ (pane().glass.horizonFraction, 0.86f);
    // For a height of 282 this is 242.52, rounded to 243: the horizon lies on a whole pixel.
    EXPECT_EQ (pane().glass.horizonY, std::round (0.86f * h));
    EXPECT_EQ (pane().glass.frameCounter, 3);
}

TEST_F (WindowPictureTest, AHeldPetalKeepsTheWindowBusy)
{
    allModules (false);
    double t = 1000.0;
    auto step = [this, &t] { t += 1000.0 / 30.0; return pane().advanceAt ({}, t); };
    // The first step may still report movement while the scene settles, so its answer is not
    // checked.
    step();
    EXPECT_FALSE (step()) << "nothing moves";
    click ({ cx, cy - 0.5f * R });
    for (int i = 0; i < 30; ++i)
        step();
    // With the flash at zero, the held note is the one thing left that can keep the next step
    // busy.
    EXPECT_EQ (pane().petalGlow[0], 0.0f) << "the flash has faded";
    EXPECT_TRUE (step());
    // A second click on the same petal lets the note go, and the step right after it finds nothing
    // moving.
    click ({ cx, cy - 0.5f * R });
    EXPECT_FALSE (step());
}

TEST_F (WindowPictureTest, TheStepsRandomNumbersFromSeedSeven)
{
    GlassCache c;
    // The numbers fit state × 25214903917 + 11, kept to 48 bits, with the word being the state
    // shifted right by 16. From 7 that gives 176504327430, and divided by 65536 it is 2693242.
    const std::uint64_t states[] = { 176504327430ull, 33146457173913ull, 240610503670320ull };
    const std::uint32_t words[] = { 2693242u, 505774798u, 3671424921u };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (c.nextRandomWord(), words[i]);
        EXPECT_EQ (c.randomState, states[i]);
    }
    // The fourth draw, since the loop has used three; it fails too if drawing a fraction does not
    // go on from the same state.
    EXPECT_NEAR (c.nextRandom(), 0.5689805734f, 1e-7f);
}

TEST_F (WindowPictureTest, TheCachedImagesAreReusedUntilTheirKeyChanges)
{
    runTo (1.0f);
    auto& glass = pane().glass;
    // Fills the caches; the counts taken next are the baseline for everything below.
    orlo::test::snapshot (*view);
    const auto builds = std::make_pair (glass.skyBuilds, glass.ridgeBuilds);
    const auto* skyPixels = glass.skyImage.getPixelData();
    const int strokeBuilds = pane().strokes.builds;
    orlo::test::snapshot (*view);
    EXPECT_EQ (std::make_pair (glass.skyBuilds, glass.ridgeBuilds), builds);
    EXPECT_EQ (pane().strokes.builds, strokeBuilds) << "the pictures' line art kept its outlines";
    EXPECT_EQ (glass.skyImage.getPixelData(), skyPixels) << "the same image, not a copy";
    EXPECT_EQ (glass.canvas.getWidth(), 576);

    orlo::test::snapshot (*view, 2.0f);
    EXPECT_EQ (glass.canvas.getWidth(), 1152);
    EXPECT_EQ (glass.canvas.getHeight(), 564);
    EXPECT_EQ (glass.frameImage.getWidth(), 1152);
    EXPECT_EQ (glass.skyImage.getWidth(), 1152);
    // Sky and ridge are each built once more, because images made for scale 1 do not fit twice the
    // pixels.
    EXPECT_EQ (std::make_pair (glass.skyBuilds, glass.ridgeBuilds), std::make_pair (builds.first + 1, builds.second + 1));
    EXPECT_EQ (glass.landscapeImage.getWidth(), 1152);

    // The remainder keeps the index within 0 to 2 and still gives a different skin.
    orlo::candel::currentSkin = (orlo::candel::currentSkin + 1) % 3;
    orlo::test::snapshot (*view, 2.0f);
    EXPECT_EQ (glass.skyBuilds, builds.first + 2) << "a new skin draws the sky anew";
}

TEST_F (WindowPictureTest, ANewSkyShowsBehindTheKeptRidge)
{
    runTo (1.0f);
    auto& glass = pane().glass;
    // Across a twelfth of loudness the sky is drawn anew while the ridge's colours stay.
    glass.loudness = 0.5f / 12.0f - 0.0001f;
    scene (2.0f);
    const auto builds = std::make_tuple (glass.skyBuilds, glass.ridgeBuilds, glass.landscapeBuilds);
    // The loudness counts in rounded twelfths: before, 12 times it was 0.4988, which rounds to 0;
    // now it is 0.5012, which rounds to 1.
    glass.loudness = 0.5f / 12.0f + 0.0001f;
    const auto kept = scene (2.0f);
    ASSERT_EQ (glass.ridgeBuilds, std::get<1> (builds)) << "the ridge is kept";
    EXPECT_EQ (glass.skyBuilds, std::get<0> (builds) + 1);
    EXPECT_EQ (glass.landscapeBuilds, std::get<2> (builds) + 1) << "the ridge is laid over the new sky";

    // The copy keeps the strands, loudness and clock, so the same scene is drawn. Emptying its
    // keys and images forces new builds; JUCE images are shared by reference, so the original's
    // stay untouched.
    GlassCache fresh = glass;
    fresh.skyKey = fresh.ridgeKey = fresh.landscapeKey = {};
    fresh.skyImage = fresh.ridgeImage = fresh.landscapeImage = fresh.frameImage = {};
    EXPECT_EQ (probes (kept), probes (scene (2.0f, &fresh))) << "the kept images paint what new ones paint";
}

TEST_F (WindowPictureTest, AFlashSwapsTheScenesColours)
{
    runTo (0.5f);
    // Without strands and ridges the probe at (5, 5) sees the sky's own fill.
    pane().glass.strands.clear();
    pane().glass.ridgelines.clear();
    const auto colours = WindowColours::fromPalette (orlo::candel::currentPalette());
    // The sky leans to the warm colour by 0.35 of the loudness: 0.2 would mix in 7 percent.
    const auto mix = colours.ink.interpolatedWith (colours.warm, 0.35f * pane().glass.loudness);
    pane().glass.flash = 0.5f;
    EXPECT_LE (orlo::test::colourDistance (pixel (scene(), 5, 5), colours.deep), 3);
    // The swap needs more than a half: at exactly 0.5 the pixel was still the deep colour, just
    // above it the sky and ground colours trade places.
    pane().glass.flash = 0.51f;
    EXPECT_LE (orlo::test::colourDistance (pixel (scene(), 5, 5), mix), 3);
}

TEST_F (WindowPictureTest, ATearAtOrBelowPointSixDrawsNoTearLines)
{
    runTo (0.5f);
    pane().glass.strands.clear();
    pane().glass.ridgelines.clear();
    // One column is enough for lines that run across the window; each row is kept, so a line one
    // pixel high cannot slip between probes.
    auto column = [this] (float tear)
    {
        pane().glass.tear = tear;
        const auto image = scene();
        std::vector<juce::uint32> out;
        for (int y = 0; y < image.getHeight(); ++y)
            out.push_back (image.getPixelAt (5, y).getARGB());
        return out;
    };
    const auto calm = column (0.0f);
    // The limit itself still counts as calm.
    EXPECT_EQ (column (0.6f), calm);
    const auto torn = column (0.8f);
    int changed = 0;
    for (size_t y = 0; y < calm.size(); ++y)
        changed += torn[y] != calm[y] ? 1 : 0;
    EXPECT_GE (changed, 3) << "three pairs of fringe lines";
}

TEST_F (WindowPictureTest, TheWholeWindowWithEveryModuleOnIsDrawnAndTheSameForTheSameClock)
{
    allModules (true);
    click ({ cx, cy - 0.5f * R });
    runTo (4.0f);
    const auto image = orlo::test::snapshot (*view);
    const auto first = probes (image);
    EXPECT_EQ (probes (orlo::test::snapshot (*view)), first) << "painting again without a step changes nothing";

    // Another window stepped through the same clock paints the same picture.
    auto twin = std::make_unique<WindowView> (*processor);
    twin->setSize ((int) w, (int) h);
    twin->pane.heldNotes = pane().heldNotes;
    // A click lights the petal fully, so the twin starts from that value and fades through the
    // same steps as the first window did.
    twin->pane.petalGlow[0] = 1.0f;
    std::swap (view, twin);
    runTo (4.0f);
    EXPECT_EQ (probes (orlo::test::snapshot (*view)), first);

    std::set<juce::uint32> distinct (first.begin(), first.end());
    EXPECT_GT (distinct.size(), 100u) << "a picture, not a plain fill";
    const auto colours = WindowColours::fromPalette (orlo::candel::currentPalette());
    EXPECT_GT (orlo::test::colourDistance (pixel (image, cx, cy), colours.deep), 20) << "the heart glows";
}

TEST_F (WindowPictureTest, TheFrameClockRepaintsByTheAnimationRate)
{
    allModules (false);
    struct Case { int rate; bool showing; const char* repaints; };
    const Case cases[] = {
        { 0, true, "yyyyyy" },
        { 1, true, "ynynyn" },   // 15 frames a second while nothing moves: the odd ticks
        { 2, true, "nnnnnn" },   // still
        { 0, false, "nnnnnn" },  // hidden: no repaint and the clock stands
    };
    for (const auto& c : cases)
    {
        // A fresh window for each case, so the clock and the frame counter start from zero.
        view = std::make_unique<WindowView> (*processor);
        view->setSize ((int) w, (int) h);
        pane().animaRate = c.rate;
        juce::String got;
        double t = 1000.0;
        pane().frameStep ({}, c.showing, t); // the first step settles the glows
        for (int i = 0; i < 6; ++i)
            got << (pane().frameStep ({}, c.showing, t += 1000.0 / 30.0) ? "y" : "n");
        EXPECT_EQ (got, c.repaints) << c.rate << " " << c.showing;
        EXPECT_NEAR (pane().frameClock, c.showing ? 7.0 / 30.0 : 0.0, 1e-6);
        if (c.showing)
            EXPECT_EQ (pane().glass.sunCentre, pane().sunPosition());
        else
            EXPECT_EQ (pane().glass.frameCounter, 0) << "a hidden window moves no scene";
    }

    // Still, a held petal keeps the window moving.
    pane().animaRate = 2;
    click ({ cx, cy - 0.5f * R });
    EXPECT_TRUE (pane().frameStep ({}, true, 5000.0));
}

// The standing zone pictures are kept as a layer between frames: what the kept layer paints after
// a change must be what a window painting them anew paints, and with nothing changed it is kept.
TEST_F (WindowPictureTest, TheKeptPicturesFollowEveryChange)
{
    struct Case
    {
        const char* name;
        // Gets the test as an argument, so that the change reaches whichever window the current
        // run has made.
        std::function<void (WindowPictureTest&)> change;
    };
    const Case cases[] = {
        { "nothing", [] (WindowPictureTest&) {} },
        { "a knob the pictures show", [] (WindowPictureTest& t) { t.set (pid::tint, 3000.0f); } },
        { "a module switched on", [] (WindowPictureTest& t) { t.set (pid::celosiaOn, 1.0f); } },
        { "a module that moves by the clock", [] (WindowPictureTest& t) { t.set (pid::cortejoOn, 1.0f); } },
        { "the skin", [] (WindowPictureTest&) { orlo::candel::currentSkin = (orlo::candel::currentSkin + 1) % 3; } },
        { "a held petal", [] (WindowPictureTest& t) { t.click ({ t.cx, t.cy - 0.5f * t.R }); } },
    };
    for (const auto& c : cases)
    {
        // The skin case changes the global during a run, so both runs and the next case must start
        // from this saved value.
        const int skin = orlo::candel::currentSkin;
        // Both runs take the same twenty steps and make the change at step 10. Painting every
        // frame builds the layer before the change, so the layer must notice it; painting from the
        // last step on builds it afterwards, which gives the picture to compare with.
        auto run = [&] (bool paintEveryFrame)
        {
            orlo::candel::currentSkin = skin;
            view = std::make_unique<WindowView> (*processor);
            view->setSize ((int) w, (int) h);
            allModules (false);
            set (pid::tint, 900.0f);
            double t = 1000.0;
            for (int i = 0; i < 20; ++i)
            {
                if (i == 10)
                    c.change (*this);
                pane().frameStep ({}, true, t += 1000.0 / 30.0);
                if (paintEveryFrame || i == 19)
                    orlo::test::snapshot (*view);
            }
            return orlo::test::snapshot (*view);
        };
        const auto kept = run (true);
        // Read before the second run, which puts a new window in place of the one that was
        // counted.
        const int builds = pane().glass.zonesBuilds;
        const auto fresh = run (false);
        EXPECT_EQ (probes (kept), probes (fresh)) << c.name;
        if (std::string (c.name) == "nothing")
            EXPECT_EQ (builds, 1) << "twenty frames of a standing window draw its pictures once";
        orlo::candel::currentSkin = skin;
        set (pid::celosiaOn, 0.0f);
        set (pid::cortejoOn, 0.0f);
    }
}

// A still window draws a frame for each change of what it shows, and none while nothing changes.
TEST_F (WindowPictureTest, AStillWindowDrawsOneFrameForAChange)
{
    allModules (false);
    pane().animaRate = 2;
    double t = 1000.0;
    // Time moves on by a thirtieth with each call, so the letters differ by what has changed and
    // not by a standing clock.
    auto step = [&] { return pane().frameStep ({}, true, t += 1000.0 / 30.0) ? "y" : "n"; };
    step();
    juce::String got;
    got << step() << step();
    set (pid::tint, 2500.0f);
    // Of these three steps the first shows the new tint, and the other two prove that the change
    // is not drawn again.
    got << step() << step() << step();
    EXPECT_EQ (got, "nnynn");
    EXPECT_TRUE (pane().glass.strands.empty() == false) << "the frame drawn has its geometry";
    const int counter = pane().glass.frameCounter;
    // A copy, because the next step could change the points in place.
    const auto strandsBefore = pane().glass.strandPoints;
    step();
    EXPECT_EQ (pane().glass.frameCounter, counter + 1) << "the scene's clock goes on";
    EXPECT_EQ (pane().glass.strandPoints, strandsBefore) << "no geometry is made for a frame not drawn";
}
