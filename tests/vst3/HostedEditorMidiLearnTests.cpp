#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>

using namespace orlo::test;

// MIDI learn through the hosted editor on a real display: ctest runs these under
// scripts/with-display.sh (OnScreen.vst3); they skip when there is no display.
namespace
{
int run (const juce::String& command) { return std::system (command.toRawUTF8()); }

// What a command prints.
juce::String output (const juce::String& command)
{
    juce::String out;
    if (auto* pipe = popen (command.toRawUTF8(), "r"))
    {
        char buffer[256];
        while (fgets (buffer, sizeof (buffer), pipe) != nullptr)
            out << buffer;
        pclose (pipe);
    }
    return out;
}

// Moves the mouse, lets the windows see it there (a menu item lights up only once its window's
// timer has seen the mouse over it), then clicks.
void mouse (juce::Point<int> at, int button)
{
    run ("xdotool mousemove " + juce::String (at.x) + " " + juce::String (at.y));
    pumpMessages (300);
    run ("xdotool click " + juce::String (button));
}

// The screen rectangle of the open popup menu (JUCE names its window "menu"), or empty.
juce::Rectangle<int> openMenu()
{
    const auto shell = output ("xdotool search --onlyvisible --name '^menu$' getwindowgeometry --shell 2>/dev/null");
    juce::StringPairArray v;
    for (const auto& line : juce::StringArray::fromLines (shell))
        if (line.contains ("="))
            v.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    return { v["X"].getIntValue(), v["Y"].getIntValue(), v["WIDTH"].getIntValue(), v["HEIGHT"].getIntValue() };
}

juce::MidiBuffer controller (int channel, int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 3);
    return midi;
}

// The plug-in's own stored form of a parameter, read from its state.
float ownValue (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    if (auto xml = ownXml (plugin))
        for (auto* e : xml->getChildWithTagNameIterator ("PARAM"))
            if (e->getStringAttribute ("id") == id)
                return (float) e->getDoubleAttribute ("value");
    return -1.0f;
}

// How far two pictures differ inside a rectangle: the largest channel difference of any pixel.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = juce::jmax (most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                               std::abs (p.getBlue() - q.getBlue()));
        }
    return most;
}

// The hosted editor in a host window of its own at the top left of the screen.
struct ShownEditor
{
    explicit ShownEditor (juce::AudioPluginInstance& plugin)
    {
        editor = plugin.createEditorIfNeeded();
        if (editor == nullptr)
            return;
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor, true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        pumpMessages (1500);
        // With the focus, however long a loaded machine's window manager takes to give it.
        window.toFront (true);
        waitFor ([this] { return editor->isShowing() && window.getPeer() != nullptr && window.getPeer()->isFocused(); }, 20000);
        // Clicks are aimed from where JUCE believes the editor is. A loaded window manager frames
        // and moves the window late, and JUCE hears of the move later still: wait until JUCE's
        // place and the X server's agree twice in a row.
        int agreed = 0;
        placed = waitFor ([this, &agreed]
        {
            agreed = placedAsTheServerSays() ? agreed + 1 : 0;
            pumpMessages (50);
            return agreed >= 2;
        }, 20000);
        pumpMessages (300);
    }

    bool placedAsTheServerSays()
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return false;
        const auto id = (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle();
        // xwininfo's absolute corner (xdotool's counts the frame's offset twice).
        const auto info = output ("xwininfo -id " + juce::String (id) + " 2>/dev/null");
        const auto corner = [&info] (const char* axis)
        {
            const auto at = info.indexOf (juce::String ("Absolute upper-left ") + axis + ":");
            return at < 0 ? -100000 : info.substring (at).fromFirstOccurrenceOf (":", false, false).getIntValue();
        };
        return juce::Point<int> (corner ("X"), corner ("Y")) == peer->getBounds().getPosition();
    }
    ~ShownEditor()
    {
        window.clearContentComponent();
        delete editor;
        pumpMessages (200);
    }
    juce::DocumentWindow window { "host", juce::Colours::black, 0 };
    juce::AudioProcessorEditor* editor = nullptr;
    bool placed = false;
};

// The whole screen as a PNG in build/look (xwd does not disturb the host's X connection). The
// picture is made beside its place and then moved there, so a reader never sees half a file.
juce::Image screenshot (const juce::String& name)
{
    const auto look = juce::File (ORLO_LOOK_DIR);
    look.createDirectory();
    juce::TemporaryFile png (look.getChildFile (name + ".png"));
    juce::TemporaryFile xwd (look.getChildFile (name + ".xwd"));
    run ("xwd -root -silent > '" + xwd.getFile().getFullPathName() + "' && convert 'xwd:"
         + xwd.getFile().getFullPathName() + "' 'png:" + png.getFile().getFullPathName() + "'");
    auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    png.overwriteTargetFileWithTemporary();
    return image;
}
} // namespace

TEST (OnScreenMidiLearn, ALearnArmedFromTheKnobsMenuTakesTheControllerTheHostSends)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";
    const auto mapFile = productFolder().getChildFile ("MIDI Map.xml");
    mapFile.deleteFile();

    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.placed) << "JUCE never learnt where the window manager put the window";

    // LA ZOV's FORM knob on the screen: its place on the 1400 x 864 content, scaled as the editor
    // draws it, from wherever the window manager has put the window now.
    auto knobArea = [&shown]
    {
        const float scale = (float) shown.editor->getWidth() / 1400.0f;
        const auto centre = shown.editor->getScreenPosition() + (juce::Point<float> (853.0f, 108.0f) * scale).roundToInt();
        return juce::Rectangle<int> (34, 34).withCentre (centre);
    };

    // A right click opens the knob's MIDI menu: its header, then MIDI LEARN as the last item.
    mouse (knobArea().getCentre(), 3);
    ASSERT_TRUE (waitFor ([] { return ! openMenu().isEmpty(); }, 20000)) << "no menu opened";
    pumpMessages (200);
    const auto menu = openMenu();
    const auto unlit = screenshot ("hosted-midi-menu");
    // The last quarter of the menu lies inside its last item at any scale. The click comes once the
    // menu has seen the mouse there and lit the item, however long a loaded machine takes; should
    // it still miss, it is tried again.
    const juce::Rectangle<int> lastItem (menu.getX() + 4, menu.getBottom() - menu.getHeight() / 4, menu.getWidth() - 8,
                                         menu.getHeight() / 8);
    for (int attempt = 0; attempt < 3 && ! openMenu().isEmpty(); ++attempt)
    {
        run ("xdotool mousemove " + juce::String (menu.getCentreX() + attempt) + " "
             + juce::String (menu.getBottom() - menu.getHeight() / 4));
        waitFor ([&] { return largestDifference (unlit, screenshot ("hosted-midi-menu-lit"), lastItem) > 40; }, 10000);
        run ("xdotool click 1");
        waitFor ([] { return openMenu().isEmpty(); }, 5000);
    }
    ASSERT_TRUE (openMenu().isEmpty()) << "the menu stayed open at " << menu.toString();
    pumpMessages (300);
    screenshot ("hosted-midi-learn-armed");

    // The host sends controller 20 on channel 1 (again, until the plug-in's message thread has
    // taken the choice): the learn binds it to FORM and the map file is written.
    ASSERT_TRUE (waitFor ([&]
    {
        renderHosted (*plugin, 512, 512, controller (1, 20, 64));
        pumpMessages (150);
        return mapFile.existsAsFile();
    })) << "no MIDI Map.xml";
    auto stored = juce::parseXML (mapFile);
    ASSERT_NE (stored, nullptr);
    auto* link = stored->getChildByName ("LINK");
    ASSERT_NE (link, nullptr) << mapFile.loadFileAsString();
    EXPECT_EQ (link->getIntAttribute ("channel"), 1);
    EXPECT_EQ (link->getIntAttribute ("cc"), 20);
    EXPECT_EQ (link->getStringAttribute ("param"), "form");

    // The knob follows the controller: the parameter, and what the window draws.
    renderHosted (*plugin, 512, 512, controller (1, 20, 0));
    EXPECT_TRUE (waitFor ([&] { return std::abs (ownValue (*plugin, "form")) < 1e-6f; }));
    pumpMessages (300);
    const auto low = screenshot ("hosted-midi-knob-low");
    renderHosted (*plugin, 512, 512, controller (1, 20, 127));
    EXPECT_TRUE (waitFor ([&] { return std::abs (ownValue (*plugin, "form") - 1.0f) < 1e-6f; }));
    EXPECT_TRUE (waitFor ([&] { return std::abs (plugin->getParameters()[pid::form]->getValue() - 1.0f) < 1e-3f; }));
    pumpMessages (300);
    const auto high = screenshot ("hosted-midi-knob-high");
    EXPECT_GT (largestDifference (low, high, knobArea()), 60);

    // The link travels with the project.
    auto own = ownXml (*plugin);
    ASSERT_NE (own, nullptr);
    auto* savedMap = own->getChildByName ("MIDI_MAP");
    ASSERT_NE (savedMap, nullptr);
    auto* savedLink = savedMap->getChildByName ("LINK");
    ASSERT_NE (savedLink, nullptr);
    EXPECT_EQ (savedLink->getIntAttribute ("cc"), 20);
    EXPECT_EQ (savedLink->getStringAttribute ("param"), "form");
    mapFile.deleteFile();
}
