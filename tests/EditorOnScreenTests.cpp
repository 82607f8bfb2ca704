#include "support/EditorSupport.h"
#include "support/TestEnvironment.h"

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
// editor's own first size stores nothing.
TEST_F (OnScreenEditor, RemembersTheScaleOfASizeItWasGiven)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (editor->isShowing());
    EXPECT_FALSE (editor->getSettings()->containsKey ("scale"));

    editor->setSize (3000, 2000);
    EXPECT_FLOAT_EQ (editor->getContentScale(), 3000.0f / 1400.0f);
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 1.75);

    editor->setSize (1050, 648);
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 0.75);

    close();
    open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 648);
}
