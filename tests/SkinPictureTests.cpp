/*
 * Draws a board of knobs, buttons, a fader and sample views once per skin and saves each picture
 * as a PNG. The board is built by hand from small tables of cases, and the looks are chosen
 * through component properties such as "side", "style" and "heard". One processor carries an
 * invented sample and the other stays empty, so both states of the sample view appear. The skin is
 * a shared setting, so it must be chosen and applied before a board is built and painted. The
 * checks cover only the file and one background pixel; the rest is left to the eye.
 */
#include "look/FeelSlider.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"
#include "support/LookSupport.h"
#include "views/SampleView.h"

#include <gtest/gtest.h>

using namespace orlo::candel;

namespace
{
// One board of controls in every look they can take, for a person to look at.
struct Board : juce::Component
{
    // Owns the controls. As a member it is destroyed before the Component base, so the children
    // are deleted while their parent can still detach them.
    juce::OwnedArray<juce::Component> parts;

    Board (OrloCandelProcessor& processor, OrloCandelProcessor& empty)
    {
        setSize (640, 300);
        // A null side, a false bipolar or a negative heard leaves the property unset instead of
        // storing a neutral value. So -1 means no "heard" at all, while 0.4 is stored as it
        // stands.
        struct KnobSpec
        {
            double value;
            const char* side;
            bool bipolar;
            double heard;
        };
        const KnobSpec knobs[] = { { 0.35, nullptr, false, -1 }, { 0.7, "light", false, -1 }, { 0.6, "roll", false, -1 },
                                   { 0.5, nullptr, true, -1 }, { 0.8, nullptr, true, -1 }, { 0.3, "light", false, 0.75 },
                                   { 0.9, "roll", false, 0.4 } };
        int x = 10;
        for (auto k : knobs)
        {
            auto* knob = add (new orlo::feel::Slider());
            auto* s = static_cast<orlo::feel::Slider*> (knob);
            s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            s->setRange (0.0, 1.0);
            s->setValue (k.value, juce::dontSendNotification);
            if (k.side != nullptr)
                s->getProperties().set ("side", k.side);
            if (k.bipolar)
                s->getProperties().set ("bipolar", true);
            if (k.heard >= 0)
                s->getProperties().set ("heard", k.heard);
            s->setBounds (x, 10, 70, 70);
            x += 80;
        }
        // After seven steps of 80 from 10, x is 570, so this smaller knob ends at 614, inside the
        // board's width of 640.
        auto* small = add (new orlo::feel::Slider());
        static_cast<juce::Slider*> (small)->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        static_cast<juce::Slider*> (small)->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        static_cast<juce::Slider*> (small)->setRange (0.0, 1.0);
        static_cast<juce::Slider*> (small)->setValue (0.6, juce::dontSendNotification);
        small->setBounds (x, 20, 44, 44);

        // Here heard has three cases: -1 sets no property, 0 sets it to false and 1 sets it to
        // true.
        struct ButtonSpec
        {
            const char* text;
            const char* style;
            bool on;
            int heard;
        };
        const ButtonSpec buttons[] = { { "PILL", "pill", false, -1 }, { "PILL", "pill", true, -1 }, { "LIGHT", "light", true, -1 },
                                       { "LIGHT", "light", true, 0 }, { "ROLL", "roll", false, 1 }, { "PLAYER", "player", true, -1 },
                                       { "TAB", "tab", true, -1 }, { "TAB", "tab", false, -1 } };
        x = 10;
        for (auto b : buttons)
        {
            auto* button = static_cast<juce::TextButton*> (add (new juce::TextButton (b.text)));
            button->getProperties().set ("style", b.style);
            button->setToggleState (b.on, juce::dontSendNotification);
            if (b.heard >= 0)
                button->getProperties().set ("heard", b.heard == 1);
            button->setBounds (x, 100, 70, 24);
            x += 78;
        }
        auto* disabled = static_cast<juce::TextButton*> (add (new juce::TextButton ("OFF")));
        disabled->setEnabled (false);
        disabled->setBounds (10, 134, 70, 24);

        auto* box = static_cast<juce::ComboBox*> (add (new juce::ComboBox()));
        box->addItemList ({ "HALL", "ROOM", "PLATE" }, 1);
        box->setSelectedId (1, juce::dontSendNotification);
        box->getProperties().set ("heard", true);
        box->setBounds (88, 134, 120, 24);

        auto* fader = static_cast<juce::Slider*> (add (new orlo::feel::Slider()));
        fader->setSliderStyle (juce::Slider::LinearVertical);
        fader->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader->setRange (0.0, 1.0);
        fader->setValue (0.7, juce::dontSendNotification);
        fader->getProperties().set ("heard", 0.45);
        fader->setBounds (600, 100, 30, 190);

        auto* view = static_cast<SampleView*> (add (new SampleView (processor)));
        view->playPosition = 0.42f;
        view->setBounds (10, 170, 420, 90);
        add (new SampleView (empty))->setBounds (440, 170, 150, 90);
    }

    // Takes ownership and hands back the same pointer, so a caller may cast it down to the type it
    // has just created.
    juce::Component* add (juce::Component* c)
    {
        parts.add (c);
        addAndMakeVisible (c);
        return c;
    }

    void paint (juce::Graphics& g) override
    {
        const auto& p = currentPalette();
        g.fillAll (p[SkinPalette::background]);
        drawPanelHeader (g, { 220.0f, 134.0f, 200.0f, 28.0f }, "04  EL ESPACIO", true);
    }
};
} // namespace

using SkinPictures = orlo::test::LookTest;

TEST_F (SkinPictures, OfKnobsButtonsAndTheSampleViewInEverySkin)
{
    // Declared outside the loop so that both outlive the boards whose views are built on them.
    OrloCandelProcessor processor, empty;
    auto sample = std::make_shared<Sample>();
    // 529200 + 22050 = 551250 samples, which is 12.5 seconds at 44100 Hz. The buffer is never
    // filled; the peaks are written by hand below.
    sample->buffer.setSize (1, 44100 * 12 + 22050);
    sample->sampleRate = 44100.0;
    sample->name = "CHOIR";
    // A row of humps that shrink to the right: index 0 gives 0.2, and by index 150 the part above
    // 0.2 has half its height.
    for (size_t i = 0; i < sample->peaks.size(); ++i)
        sample->peaks[i] = 0.2f + 0.8f * std::abs (std::sin ((float) i * 0.07f)) * (1.0f - (float) i / 300.0f);
    processor.sample = sample;
    auto* start = processor.params[pid::start];
    // The host call takes a value from 0 to 1, so the plain value is converted first.
    start->setValueNotifyingHost (start->convertTo0to1 (0.2f));
    auto* length = processor.params[pid::length];
    length->setValueNotifyingHost (length->convertTo0to1 (0.45f));

    const char* names[] = { "skin-0-ORLO", "skin-1-NOCHE", "skin-2-AZABACHE" };
    for (int skin = 0; skin < 3; ++skin)
    {
        // The skin is set first because applySkinColours takes no argument and the board's paint
        // asks for the current palette.
        currentSkin = skin;
        lookAndFeel->applySkinColours();
        Board board (processor, empty);
        const auto image = orlo::test::snapshot (board, 2.0f);
        const auto file = orlo::test::savePng (image, names[skin]);
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_GT (file.getSize(), 5000);
        // The first control starts at x = 10 and y = 10, so this pixel lies in the bare margin
        // that paint fills with the background.
        EXPECT_EQ (image.getPixelAt (2, 2), skinPalette (skin)[SkinPalette::background]);
    }
}
