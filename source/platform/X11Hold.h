#pragma once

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
};
} // namespace orlo::platform
