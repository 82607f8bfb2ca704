#include "vst3/HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstdlib>

using namespace orlo::test;

// The hosted editor on a real display: these run from ctest under tests/support/with-display.sh
// and skip when there is no display.
namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

int run (const juce::String& command) { return std::system (command.toRawUTF8()); }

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
    }
    ~ShownEditor()
    {
        window.clearContentComponent();
        delete editor;
        pumpMessages (200);
    }
    juce::DocumentWindow window { "host", juce::Colours::black, 0 };
    juce::AudioProcessorEditor* editor = nullptr;
};

// The whole screen as a PNG in build/look (xwd does not disturb the host's X connection).
juce::Image screenshot (const juce::String& name)
{
    const auto look = juce::File (ORLO_LOOK_DIR);
    look.createDirectory();
    const auto png = look.getChildFile (name + ".png");
    const auto xwd = look.getChildFile (name + ".xwd");
    run ("xwd -root -silent > '" + xwd.getFullPathName() + "' && convert 'xwd:" + xwd.getFullPathName() + "' '"
         + png.getFullPathName() + "'");
    xwd.deleteFile();
    return juce::ImageFileFormat::loadFrom (png);
}
} // namespace

TEST (HostedEditor, OpensOnTheDisplay)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    const auto shot = screenshot ("hosted-editor");
    ASSERT_TRUE (shot.isValid());
    EXPECT_GE (shot.getWidth(), 1400);
}
