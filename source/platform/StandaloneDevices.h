#pragma once

// The standalone program's own audio and MIDI devices. In the plug-ins the host owns the devices,
// so there is nothing to open: both calls then say no. Message thread only.
namespace orlo::platform
{
// True when this code runs as the standalone program and JUCE's standalone holder exists.
bool isStandaloneProgram();

// Opens JUCE's audio and MIDI device settings window; false when there is no standalone holder.
bool showStandaloneDeviceSettings();
} // namespace orlo::platform
