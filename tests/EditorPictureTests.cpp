#include "look/Skin.h"
#include "support/EditorSupport.h"
#include "support/LookSupport.h"

using namespace orlo::test;

namespace
{
class EditorPictures : public EditorTest
{
};
} // namespace

// The whole editor in each skin at scale 1, and NOCHE at the smallest and largest scales, for a
// person to look at.
TEST_F (EditorPictures, OfTheWholeEditorInEverySkinAndAtBothEndsOfTheScale)
{
    // The title settled, as it stands a second after the window opens.
    writeEditorSettings ([] { juce::StringPairArray v; v.set ("descifre", "0"); return v; }());
    open();
    const char* names[] = { "orlo", "noche", "azabache" };
    for (int skin = 0; skin < 3; ++skin)
    {
        orlo::candel::currentSkin = skin;
        editor->repaint();
        const auto image = snapshot (*editor);
        ASSERT_EQ (image.getWidth(), 1400);
        savePng (image, juce::String ("editor-") + names[skin]);
    }

    orlo::candel::currentSkin = 1;
    for (const float scale : { 0.5f, 1.75f })
    {
        editor->setSize (juce::roundToInt (1400 * scale), juce::roundToInt (864 * scale));
        const auto image = snapshot (*editor);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1400 * scale));
        savePng (image, "editor-noche-" + juce::String (scale, 2));
    }
}
