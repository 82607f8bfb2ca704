#include "editor/OrloCandelEditor.h"
#include "editor/Overlays.h"
#include "processor/OrloCandelProcessor.h"

using namespace orlo::candel::ui;

// Places every control for the VAIVÉN mode in force: a control with no place in this mode is hidden
// and keeps its last bounds. Then the open overlays, above everything.
void OrloCandelEditor::layoutContent()
{
    titleWidth = measuredTitleWidth();
    plates = contentPlates();
    padModeLaidOut = processor.rawValues[pid::vaivenPad]->load() > 0.5f;

    std::map<juce::String, juce::Rectangle<int>> shown;
    for (const auto& p : placementsShown (padModeLaidOut, titleWidth, isStandalone()))
        shown[p.name] = p.bounds;

    for (const auto& row : controlRows())
    {
        auto* c = controlNamed (row.name);
        const auto it = shown.find (row.name);
        if (it == shown.end())
        {
            c->setVisible (false);
            continue;
        }
        c->setBounds (it->second);
        c->setVisible (true);
    }

    // Above the strip; the overlays and the thanks page stay on top of these.
    if (padModeLaidOut)
        for (const auto& name : padFrontOrder())
            if (auto* c = controlNamed (name))
                c->toFront (false);

    if (overlays != nullptr)
        overlays->place();
    if (thanksPage.getParentComponent() == &content)
        thanksPage.setBounds (content.getLocalBounds());
}
