#pragma once

#include "editor/ContentLayout.h"
#include "menus/ModuleMenu.h"

// The ten module plates a right click on the content's background can open a module menu for, in
// the order they are tried, with the plates the layout stored. Message thread; built per click.
namespace orlo::candel::ui
{
std::vector<ModuleZone> moduleZones (const ContentPlates&);

// The first zone holding a content point (left and top edges inside), or nullptr.
const ModuleZone* moduleZoneAt (const std::vector<ModuleZone>&, juce::Point<int> contentPoint);
} // namespace orlo::candel::ui
