#include "editor/EditorSettings.h"
#include "support/EditorSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "platform/WindowVisibility.h"
#include "views/LfoScope.h"
#include "views/WindowView.h"

#include <X11/Xlib.h>

using namespace orlo::test;

namespace
{
class OnScreenEditor : public EditorTest
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorTest::SetUp();
    }
};
} // namespace

// A size the user or the host gives a shown editor is the scale it opens at next time; the
// editor's own first size stores nothing. A drag of the window's edge, a size per step, is stored
// once, when it rests: no step reads and writes the settings file.
TEST_F (OnScreenEditor, RemembersTheScaleOfASizeItWasGiven)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (editor->isShowing());
    EXPECT_FALSE (editor->getSettings()->containsKey ("scale"));
    const auto stored = []
    {
        using namespace orlo::candel::ui;
        return SettingsFile (editorSettingsFile(), editorSettingsOptions()).getDoubleValue ("scale", -1.0);
    };

    editor->setSize (3000, 2000);
    EXPECT_FLOAT_EQ (editor->getContentScale(), 3000.0f / 1400.0f);
    EXPECT_TRUE (waitFor ([&] { return stored() == 1.75; }, 3000));

    for (int step = 0; step < 20; ++step)
        editor->setSize (1400 - 35 * step, 864 - 21 * step);
    EXPECT_EQ (stored(), 1.75) << "written at a step of the drag";
    editor->setSize (1050, 648);
    EXPECT_TRUE (waitFor ([&] { return stored() == 0.75; }, 3000));
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 0.75);

    // A window closed right after its drag keeps the size it was given.
    editor->setSize (1225, 756);

    close();
    EXPECT_EQ (stored(), 0.875);
    open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (editor->getWidth(), 1225);
    EXPECT_EQ (editor->getHeight(), 756);
}

// A host that closes a plug-in's window may only unmap its own window and keep the editor: JUCE
// still takes the editor as showing, yet nobody can see it. Then no tick, frame or scene work runs.
TEST_F (OnScreenEditor, AnEditorInAnUnmappedHostWindowDoesNoWork)
{
    open();
    juce::Component hostWindow;
    hostWindow.setSize (1400, 864);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    editor->addToDesktop (0, hostWindow.getWindowHandle());
    editor->setVisible (true);
    auto& pane = control<WindowView> (orlo::candel::ui::control::windowView).pane;
    auto& scope = control<LfoScope> (orlo::candel::ui::control::lfoScope (1));
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));

    editor->runTimerTick();
    orlo::test::pumpMessages (100);
    ASSERT_GT (pane.paints, 0);
    struct Work
    {
        int frames, scene, paints, scopeHead;
        bool operator== (const Work& o) const
        {
            return frames == o.frames && scene == o.scene && paints == o.paints && scopeHead == o.scopeHead;
        }
    };
    auto work = [&] { return Work { pane.frameCount, pane.glass.frameCounter, pane.paints, scope.getHead() }; };
    const auto before = work();
    editor->runTimerTick();
    EXPECT_FALSE (work() == before) << "a shown window works at its tick";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto host = (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle();
    XUnmapWindow (display, host);
    XSync (display, False);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return ! orlo::platform::isViewable (editor->getPeer()); }));
    EXPECT_TRUE (editor->isShowing()) << "JUCE does not know the window went";
    orlo::test::pumpMessages (100);
    const auto hidden = work();
    for (int i = 0; i < 10; ++i)
        editor->runTimerTick();
    orlo::test::pumpMessages (300);
    EXPECT_TRUE (work() == hidden) << "no frame, no scene step, no paint, no scope step while unseen";

    XMapWindow (display, host);
    XSync (display, False);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    editor->runTimerTick();
    EXPECT_GT (pane.frameCount, hidden.frames) << "seen again, it works again";
    XCloseDisplay (display);
    editor->removeFromDesktop();
}
