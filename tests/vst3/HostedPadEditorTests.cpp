// The ORLO PAD and a knob played with a real pointer: the built VST3 in JUCE's own host, its editor
// in a window on a virtual display, and X pointer events from xdotool. Runs in the OnScreen test
// entry; without a display it skips.
#include "vst3/HostedPlugin.h"
#include "views/pad/PadPanelLayout.h"
#include "params/ParamSpec.h"
#include "support/GestureCount.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace orlo::test;

namespace
{
// Where the editor puts the ORLO PAD key and the pad panel on its 1400 x 864 content.
const juce::Rectangle<int> orloPadKey { 1298, 16, 26, 26 };
const juce::Rectangle<int> padPanel { 350, 540, 700, 300 };

bool xdotool (const juce::String& arguments)
{
    juce::ChildProcess p;
    if (! p.start ("xdotool " + arguments))
        return false;
    p.waitForProcessToFinish (5000);
    return p.getExitCode() == 0;
}

// A picture of the whole screen for a person, in the build's "look" folder (xwd, not ImageMagick's
// import, which breaks the host's X connection).
void saveScreen (const juce::String& name)
{
    const auto look = juce::File (ORLO_VST3_PATH).getParentDirectory().getParentDirectory().getParentDirectory()
                          .getParentDirectory().getChildFile ("look");
    look.createDirectory();
    juce::ChildProcess p;
    if (p.start (juce::StringArray { "bash", "-c", "xwd -root -silent | convert xwd:- png:\"$0\"",
                                     look.getChildFile (name + ".png").getFullPathName() }))
        p.waitForProcessToFinish (10000);
}

// Lets the host's message loop and the audio run for a while.
void play (juce::AudioPluginInstance& plugin, int milliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() - start < (juce::uint32) milliseconds)
    {
        pumpMessages (5);
        renderHosted (plugin, 512, 512);
    }
}

// The hosted editor shown in a window of its own at (40, 40), and the screen point of a point of
// its 1400 x 864 content.
struct ShownEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Point<int> toScreen (juce::Point<float> content) const
    {
        const double scale = (double) editor->getWidth() / 1400.0;
        const auto origin = editor->getScreenPosition();
        return { origin.x + juce::roundToInt (content.x * scale), origin.y + juce::roundToInt (content.y * scale) };
    }
};

ShownEditor showEditor (juce::AudioPluginInstance& plugin)
{
    ShownEditor shown { std::unique_ptr<juce::AudioProcessorEditor> (plugin.createEditorIfNeeded()) };
    if (shown.editor != nullptr)
    {
        shown.editor->setTopLeftPosition (40, 40);
        shown.editor->addToDesktop (0);
        shown.editor->setVisible (true);
        shown.editor->toFront (true);
        play (plugin, 800);
    }
    return shown;
}

template <typename Condition>
bool playUntil (juce::AudioPluginInstance& plugin, Condition done, int milliseconds = 4000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (! done() && juce::Time::getMillisecondCounter() - start < (juce::uint32) milliseconds)
        play (plugin, 10);
    return done();
}
} // namespace

TEST (OnScreenVst3Pad, DraggingOnThePadMovesTheHostsPadAxesAndCornerTargets)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    // The editor opens at its full size (1400 x 864), where the content's units are pixels.
    forgetEditorSettings();

    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);

    // CORNERS: the top left corner pulls FORM up, the bottom right one pulls DEPTH down.
    ASSERT_TRUE (setPadAttributes (*plugin, { { "corners", 1 }, { "hold", 1 }, { "c0", "form" }, { "c1", "" },
                                              { "c2", "" }, { "c3", "depth" }, { "d3", 1 } }));
    play (*plugin, 100);

    const auto& params = plugin->getParameters();
    auto* padX = params[numParams];
    auto* padY = params[numParams + 1];
    auto* form = params[pid::form];
    auto* depth = params[pid::depth];
    padX->setValueNotifyingHost (0.5f);
    padY->setValueNotifyingHost (0.5f);
    play (*plugin, 200);
    const float formBefore = form->getValue(), depthBefore = depth->getValue();

    auto shown = showEditor (*plugin);
    auto& editor = shown.editor;
    ASSERT_NE (editor, nullptr);
    const auto toScreen = [&] (juce::Point<float> content) { return shown.toScreen (content); };
    const auto moveTo = [&] (juce::Point<int> p) { return xdotool ("mousemove " + juce::String (p.x) + " " + juce::String (p.y)); };

    // The ORLO PAD key opens the panel.
    ASSERT_TRUE (moveTo (toScreen (orloPadKey.getCentre().toFloat())));
    play (*plugin, 100);
    ASSERT_TRUE (xdotool ("click 1"));
    play (*plugin, 600);

    const auto inner = orlo::pad::innerPadArea (orlo::pad::panelLayout ({ 0, 0, padPanel.getWidth(), padPanel.getHeight() }, true, true).padArea)
                           + padPanel.getPosition();
    const auto at = [&] (float x, float y)
    {
        return toScreen ({ (float) inner.getX() + x * (float) inner.getWidth(), (float) inner.getBottom() - y * (float) inner.getHeight() });
    };

    // Press near the top left corner and drag towards the bottom right one.
    ASSERT_TRUE (moveTo (at (0.1f, 0.9f)));
    play (*plugin, 100);
    ASSERT_TRUE (xdotool ("mousedown 1"));
    play (*plugin, 150);
    EXPECT_TRUE (playUntil (*plugin, [&] { return std::abs (padX->getValue() - 0.1f) < 0.03f && std::abs (padY->getValue() - 0.9f) < 0.03f; }))
        << "the press puts the dot under the pointer: X " << padX->getValue() << ", Y " << padY->getValue();
    EXPECT_TRUE (playUntil (*plugin, [&] { return form->getValue() > formBefore + 0.3f * (1.0f - formBefore); }))
        << "near its corner FORM is pulled up: " << form->getValue() << " from " << formBefore;

    for (int i = 1; i <= 8; ++i)
    {
        const float t = (float) i / 8.0f;
        ASSERT_TRUE (moveTo (at (0.1f + 0.8f * t, 0.9f - 0.8f * t)));
        play (*plugin, 40);
    }
    EXPECT_TRUE (playUntil (*plugin, [&] { return std::abs (padX->getValue() - 0.9f) < 0.03f && std::abs (padY->getValue() - 0.1f) < 0.03f; }))
        << "X " << padX->getValue() << ", Y " << padY->getValue();
    EXPECT_TRUE (playUntil (*plugin, [&] { return depth->getValue() < depthBefore * 0.5f; }))
        << "near its corner DEPTH is pulled down: " << depth->getValue() << " from " << depthBefore;
    saveScreen ("hosted-pad-drag");
    ASSERT_TRUE (xdotool ("mouseup 1"));
    play (*plugin, 200);

    // HOLD is on: letting go leaves the dot and the targets where the hand left them.
    EXPECT_NEAR (padX->getValue(), 0.9f, 0.03f);
    EXPECT_LT (depth->getValue(), depthBefore * 0.5f);

    // Escape closes the panel; the pad keeps its place.
    ASSERT_TRUE (xdotool ("key Escape"));
    play (*plugin, 300);
    editor.reset();
    play (*plugin, 100);
}

namespace
{
// The hosted editor's window hidden and shown again by its host, as a host that only hides a closed
// plug-in window does (the host's own window unmapped, the plug-in's inside it with it).
void hideEditor (ShownEditor& shown, juce::AudioPluginInstance& plugin, bool hidden)
{
    shown.editor->setVisible (! hidden);
    play (plugin, 100);
}

// Moves the pointer onto a point of the content, measured from where the X server has the window
// now (a window manager may place a window shown again elsewhere before its host hears of it).
bool moveOnto (const ShownEditor& shown, juce::Point<float> content)
{
    const double scale = (double) shown.editor->getWidth() / 1400.0;
    const auto window = juce::String ((juce::int64) (juce::pointer_sized_uint) shown.editor->getWindowHandle());
    return xdotool ("mousemove --window " + window + " " + juce::String (juce::roundToInt (content.x * scale)) + " "
                    + juce::String (juce::roundToInt (content.y * scale)));
}

// Wheel notches over the knob under the pointer, a few while the window settles, with no press;
// true once its parameter moves.
bool wheelMoves (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& param)
{
    const float before = param.getValue();
    for (int notch = 0; notch < 4; ++notch)
    {
        if (! xdotool ("click 4"))
            return false;
        if (playUntil (plugin, [&] { return param.getValue() != before; }, 500))
            return true;
    }
    return false;
}
} // namespace

// The host closes the editor while the hand is on a knob: in the middle of a drag, and right after a
// wheel notch (a wheel run stays one gesture until it settles). The host hears the end of every
// gesture it heard begin, as JUCE's host passes them on from the plug-in's edits, and the editor it
// opens next is not left holding the button.
TEST (OnScreenVst3Editor, ClosingWhileAKnobIsHeldOrWheeledEndsTheHostsGesture)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    forgetEditorSettings();
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    auto* spaceMix = plugin->getParameters()[pid::spaceMix];
    GestureCount gestures (*spaceMix);
    const juce::Point<float> knob (552 + 22, 632 + 22); // SPACE MIX on the 1400 x 864 content

    for (const bool wheel : { true, false })
    {
        SCOPED_TRACE (wheel ? "a wheel notch" : "a drag");
        auto shown = showEditor (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        const auto at = [&] (float dy)
        {
            const auto p = shown.toScreen (knob + juce::Point<float> (0.0f, dy));
            return juce::String (p.x) + " " + juce::String (p.y);
        };
        // Onto the knob from beside it, so the editor sees the pointer arrive.
        ASSERT_TRUE (xdotool ("mousemove " + at (60)));
        play (*plugin, 100);
        ASSERT_TRUE (xdotool ("mousemove " + at (0)));
        play (*plugin, 100);
        const int begunBefore = gestures.begins;
        if (wheel)
        {
            ASSERT_TRUE (xdotool ("click 4"));
        }
        else
        {
            ASSERT_TRUE (xdotool ("mousedown 1"));
            for (int i = 1; i <= 5; ++i)
            {
                play (*plugin, 40);
                ASSERT_TRUE (xdotool ("mousemove " + at (-6.0f * (float) i)));
            }
        }
        EXPECT_TRUE (playUntil (*plugin, [&] { return gestures.begins > begunBefore && gestures.open() > 0; }, 2000))
            << "the hand took the knob: " << gestures.begins << " begun, " << gestures.ends << " ended";

        shown.editor.reset(); // the host closes the window now
        play (*plugin, 600);
        if (! wheel)
            ASSERT_TRUE (xdotool ("mouseup 1"));
        play (*plugin, 100);
        EXPECT_EQ (gestures.open(), 0) << gestures.begins << " begun, " << gestures.ends << " ended";
    }

    // The button went up with no window of the plug-in's to hear it: the next editor holds no
    // button all the same, so its knobs take the wheel at once.
    auto next = showEditor (*plugin);
    ASSERT_NE (next.editor, nullptr);
    ASSERT_TRUE (moveOnto (next, knob + juce::Point<float> (0.0f, 60.0f)));
    play (*plugin, 100);
    ASSERT_TRUE (moveOnto (next, knob));
    play (*plugin, 100);
    EXPECT_TRUE (wheelMoves (*plugin, *spaceMix)) << "the next editor takes the wheel with no press first";
    next.editor.reset();
    play (*plugin, 200);
}


// The host hides the editor's window while the hand holds a knob or the pad's dot: the window stops
// being seen, so every gesture ends then, not at the next click, and the released button is not
// taken as still held when it is shown again: the wheel moves the knob.
TEST (OnScreenVst3Editor, HidingTheWindowUnderTheHandEndsEveryGesture)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    forgetEditorSettings();
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    const juce::Point<float> knob (552 + 22, 632 + 22), output (280 + 20, 392 + 20); // SPACE MIX, OUT on the 1400 x 864 content
    const auto inner = orlo::pad::innerPadArea (orlo::pad::panelLayout ({ 0, 0, padPanel.getWidth(), padPanel.getHeight() }, true, true).padArea)
                           + padPanel.getPosition();
    const juce::Rectangle<float> waveform (38, 540, 372, 58);
    enum class Held
    {
        knob,
        dot,
        waveform
    };
    struct Case
    {
        const char* what;
        Held held;
    };
    for (const auto& c : { Case { "a knob dragged", Held::knob }, Case { "the dot dragged", Held::dot },
                           Case { "the waveform dragged", Held::waveform } })
    {
        SCOPED_TRACE (c.what);
        auto shown = showEditor (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        const auto moveTo = [&] (juce::Point<float> content) { return moveOnto (shown, content); };
        const bool dot = c.held == Held::dot;
        std::vector<std::unique_ptr<GestureCount>> gestures;
        const auto held = dot ? std::vector<int> { numParams, numParams + 1 }
                              : c.held == Held::waveform ? std::vector<int> { pid::start, pid::length } : std::vector<int> { pid::spaceMix };
        for (int i : held)
            gestures.push_back (std::make_unique<GestureCount> (*params[i]));
        const auto open = [&]
        {
            int n = 0;
            for (auto& g : gestures)
                n += g->open();
            return n;
        };
        if (c.held == Held::waveform)
        {
            // A second of noise as LA VOZ, named by the state as a project names it.
            const auto wav = testHome().getChildFile ("hidden-window.wav");
            juce::AudioBuffer<float> noise (1, 44100);
            juce::Random random (7);
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (0, i, random.nextFloat() - 0.5f);
            wav.deleteFile();
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (wav.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (noise, 0, noise.getNumSamples());
            writer.reset();
            auto xml = ownXml (*plugin);
            ASSERT_TRUE (xml != nullptr && xml->getChildByName ("SAMPLE") != nullptr);
            xml->getChildByName ("SAMPLE")->setAttribute ("file", wav.getFullPathName());
            setOwnXml (*plugin, *xml);
            play (*plugin, 300);
        }
        if (dot)
        {
            // The pad on, and its panel opened by its key.
            ASSERT_TRUE (setPadAttributes (*plugin, { { "on", 1 } }));
            ASSERT_TRUE (moveTo (orloPadKey.getCentre().toFloat()));
            play (*plugin, 100);
            ASSERT_TRUE (xdotool ("click 1"));
            play (*plugin, 600);
        }
        const auto start = dot ? juce::Point<float> ((float) inner.getX() + 0.3f * (float) inner.getWidth(), (float) inner.getCentreY())
                           : c.held == Held::waveform ? waveform.getRelativePoint (0.3f, 0.5f) : knob;
        ASSERT_TRUE (moveTo (start + juce::Point<float> (0.0f, 60.0f)));
        play (*plugin, 100);
        ASSERT_TRUE (moveTo (start));
        play (*plugin, 100);
        ASSERT_TRUE (xdotool ("mousedown 1"));
        for (int i = 1; i <= 5; ++i)
        {
            play (*plugin, 40);
            ASSERT_TRUE (moveTo (start + juce::Point<float> (6.0f * (float) i, -6.0f * (float) i)));
        }
        ASSERT_TRUE (playUntil (*plugin, [&] { return open() > 0; }, 2000)) << "the hand took hold";

        hideEditor (shown, *plugin, true);
        EXPECT_TRUE (playUntil (*plugin, [&] { return open() == 0; }, 2000)) << "the host heard every gesture end while the button is still held";
        ASSERT_TRUE (xdotool ("mouseup 1")); // let go where nobody sees it: the plug-in hears no release
        play (*plugin, 100);
        hideEditor (shown, *plugin, false);
        play (*plugin, 400);
        EXPECT_EQ (open(), 0);

        // Shown again: the wheel over a knob moves it (OUT, which neither the pad nor its panel covers).
        ASSERT_TRUE (moveTo (output + juce::Point<float> (0.0f, 60.0f)));
        play (*plugin, 100);
        ASSERT_TRUE (moveTo (output));
        play (*plugin, 100);
        EXPECT_TRUE (wheelMoves (*plugin, *params[pid::output])) << "the wheel is taken with no press first";
        shown.editor.reset();
        play (*plugin, 200);
    }
}
