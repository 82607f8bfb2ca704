/*
 * Lets tests draw and click components without a person at the mouse, then compare the resulting
 * pixels. The fixture swaps JUCE's default look-and-feel and restores the process-wide skin
 * afterwards. Mouse events are built by hand and passed straight to the handlers, and snapshots
 * yield images to probe or save.
 */
#include "support/LookSupport.h"

namespace orlo::test
{
void LookTest::SetUp()
{
    savedSkin = orlo::candel::currentSkin;
    lookAndFeel = std::make_unique<orlo::candel::LookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

void LookTest::TearDown()
{
    // JUCE does not own the look-and-feel set as default, so it is withdrawn before the object is
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
    orlo::candel::currentSkin = savedSkin;
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, juce::Time time,
                          juce::Point<float> downPosition, int clicks)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // One time serves as both event and mouse-down time, and the last argument says the mouse has
    // not moved since the press. A drag therefore shows only in the distance between position and
    // downPosition.
    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, time,
                             downPosition, time, clicks, false);
}

void click (juce::Button& button)
{
    const juce::Point<float> centre (button.getWidth() / 2.0f, button.getHeight() / 2.0f);
    // Button's own mouse handlers are protected; through the Component base they can be called and
    // still dispatch to the button.
    auto& asComponent = static_cast<juce::Component&> (button);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    asComponent.mouseDown (mouseAt (button, centre, left, juce::Time::getCurrentTime(), centre));
    asComponent.mouseUp (mouseAt (button, centre, {}, juce::Time::getCurrentTime(), centre));
}

juce::Image snapshot (juce::Component& c, float scale)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

juce::Colour pixel (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // With equal alpha, (10, 20, 30) against (12, 15, 30) gives 5.
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

juce::Colour over (juce::Colour c, juce::Colour under)
{
    // The argument of overlaidWith goes on top, hence the swapped order.
    return under.overlaidWith (c);
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    // The test binary lives in <build>/tests; the pictures go to <build>/look.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getChildFile ("look");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace orlo::test
