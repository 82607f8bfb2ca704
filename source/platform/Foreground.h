#pragma once

// Which process owns the window in front of the player. The pad engine uses it to let the program's
// always-on-top windows step back while another application is in front.
namespace orlo::platform
{
enum class Foreground
{
    none,          // no window in front, or the system cannot tell: behave as if we were in front
    thisProcess,
    otherProcess
};

// On this system there is no portable way to ask the window system for the owner of the front window.
// The standalone program asks JUCE whether one of its own windows holds the focus (all of its windows
// are JUCE's, so "none of ours" means another application is in front). A plug-in shares its process
// with the host, whose windows JUCE does not know, so a focus outside JUCE's windows says nothing
// about other processes: it reports none and its windows keep their always-on-top state.
Foreground foregroundOwner();
} // namespace orlo::platform
