#pragma once

#include "views/pad/PadPanel.h"

// The ORLO PAD panel's colours, font and header in the editor's current skin. The editor builds one
// each time it opens the panel (a skin change reopens it). Message thread only.
namespace orlo::candel::ui
{
orlo::pad::Style padStyleForSkin (int skin);

// The pad's lettering: the default face, never smaller than 14, slightly spaced.
juce::Font padFont (float height);
} // namespace orlo::candel::ui
