#pragma once

#include "menus/MenuShow.h"
#include "params/ParamSpec.h"
#include "processor/OrloCandelProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace orlo::candel::ui
{
// The commands behind LOAD, EMPTY and KEEP: LA VOZ's file chooser and what happens to its choice,
// emptying LA VOZ as one undo step, and turning the VAIVÉN blend that is heard into the knobs as one
// undo step. Message thread only; they change the processor only through its undoable operations.

// Every pattern the chooser and a drop accept. "*.caf" has no reader here: such a file is offered,
// and then reported as a sound the instrument cannot read.
extern const char* const sampleFilePatterns;

// Where LA VOZ's chooser opens: the current sample's folder, else the takes folder, else (when
// that folder does not exist) the Music folder.
juce::File sampleStartFolder (const juce::String& currentSamplePath);
std::unique_ptr<juce::FileChooser> makeSampleChooser (const OrloCandelProcessor&);

// Loads the chosen file as LA VOZ when it is an existing file; a cancelled choice, a folder or a
// missing file does nothing. The processor reports the outcome. Returns whether a load was tried.
bool loadChosenSample (OrloCandelProcessor&, const juce::File& chosen);

// EMPTY: LA VOZ goes as one undo step that undo brings back; nothing when there is no sample.
void clearSample (OrloCandelProcessor&);

// Where the engine last stood on VAIVÉN's line or pad.
struct KeepPoint
{
    bool pad = false;
    float x = 0.0f, y = 0.0f;   // pad position, 0..1
    float line = 0.0f;          // line position, 0..1
    int route = 0;              // 0 to 6: 2 to 8 shores on the line
};

// The blend at that point, in plain values, with VAIVÉN switched off and the ferry and tide at rest.
// home is the knobs; a missing shore stands for home; crossing holds each parameter's class
// (0 stays on the knobs, 1 morphs, 2 switches at the nearer or dominant shore).
ValueArray keptBlend (const ValueArray& home, const OrloCandelProcessor::Shores& shores,
                      const std::vector<int>& crossing, const KeepPoint& at);

// KEEP: the blend heard now becomes the knobs as one undo step. Returns the status line.
juce::String applyKeep (OrloCandelProcessor&);

//==============================================================================
// The buttons. LOAD opens LA VOZ's chooser in the owner's chooser slot; when a choice comes back
// and the owner (the editor) is still there, the file is loaded and the owner takes the keyboard
// focus again. The processor reports the load through its own status callback.
void loadSampleFromChooser (OrloCandelProcessor&, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner);
void keepVaiven (OrloCandelProcessor&, StatusFn);
} // namespace orlo::candel::ui
