#pragma once

#include "processor/OrloCandelProcessor.h"

namespace orlo::fuzz
{
// One processor for the whole run, built after HOME and the XDG folders point at a temporary folder
// (a restored state may write the MIDI map file), with JUCE initialised on this thread.
OrloCandelProcessor& processor();
} // namespace orlo::fuzz
