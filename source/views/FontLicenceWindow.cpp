/*
 * Builds the licence text from the embedded resources and shows it in a single modal dialog,
 * tracked by a SafePointer that turns null when the dialog is deleted.
 */
#include "views/FontLicenceWindow.h"
#include "look/Resources.h"

namespace orlo::candel::ui
{
juce::String fontLicenceText()
{
    const auto licences = resources::fontLicences();
    const juce::String rule = "\n\n----------------------------------------\n\n";
    const char* const headings[] = {
        "SAIRA CONDENSED (the lettering): SIL Open Font License 1.1\n\n",
        "SYNCOPATE (the name, NOCHE skin): Apache License 2.0\n\n",
        "DESCIFRE KANA (a Noto Sans JP subset, the deciphering names): SIL Open Font License 1.1\n\n",
    };
    juce::String text;
    // Headings and licences are paired by index, so the resource order must match the headings.
    // The loop stops at the shorter of the two.
    for (size_t i = 0; i < licences.size() && i < 3; ++i)
        text << (i == 0 ? juce::String() : rule) << headings[i] << licences[i].text;
    return text;
}

FontLicenceWindow::~FontLicenceWindow()
{
    close();
}

juce::DialogWindow* FontLicenceWindow::open (juce::Component& near)
{
    if (auto* w = window.getComponent())
    {
        w->toFront (true);
        return w;
    }

    auto text = std::make_unique<juce::TextEditor>();
    text->setMultiLine (true, true);
    text->setReadOnly (true);
    text->setScrollbarsShown (true);
    text->setText (fontLicenceText(), false);
    text->setSize (560, 420);

    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "ORLO CANDEL  |  FONT LICENCES";
    o.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    // The launch options take ownership of the text editor here and pass it on to the dialog.
    o.content.setOwned (text.release());
    o.componentToCentreAround = &near;
    o.escapeKeyTriggersCloseButton = true;
    o.useNativeTitleBar = true;
    o.resizable = true;
    o.useBottomRightCornerResizer = false;

    auto* w = o.create();
    w->setLookAndFeel (&near.getLookAndFeel());
    window = w;
    // The last argument has JUCE delete the window when its modal state ends. The SafePointer then
    // reads null, so the next open builds a new window.
    w->enterModalState (true, nullptr, true); // shown at once; the editor goes on
    w->setAlwaysOnTop (true);
    return w;
}

void FontLicenceWindow::close()
{
    // A modal window left open would otherwise outlive the look-and-feel it draws with.
    if (auto* w = window.getComponent())
        delete w;
    window = nullptr;
}
} // namespace orlo::candel::ui
