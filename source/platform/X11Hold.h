#pragma once

namespace juce
{
class ComponentPeer;
}

// What an editor holds of the X server while it lives: the shared query connection (opened with the
// first editor, closed with the last) and the shield against errors about windows that vanished
// under it, over JUCE's connection and that one. Made and destroyed on the message thread.
namespace orlo::platform
{
class X11Hold
{
public:
    X11Hold();
    ~X11Hold();
    X11Hold (const X11Hold&) = delete;
    X11Hold& operator= (const X11Hold&) = delete;

    // Keeps the hold past this object's end until this native window is gone too. A plug-in's
    // wrapper deletes the editor before it destroys the window the editor sits in, and meets the
    // errors of that window (one its host destroyed first) only then. Null lets go at the end.
    void keepUntilGone (const juce::ComponentPeer*);

    // Puts the shield in front again if a host's error trap dropped it (see keepErrorShieldInFront):
    // for a window hidden just now, whose vanished frames the errors to come are about.
    void keepInFront();

private:
    const juce::ComponentPeer* window = nullptr;
};
} // namespace orlo::platform
