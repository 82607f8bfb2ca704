#pragma once

#include <functional>

// The test thread is the message thread: these run its loop, in the unit tests and in the tests
// that host the built plug-in alike.
namespace orlo::test
{
// Runs the message loop for about this long, so calls posted from other threads (and a hosted
// plug-in's timers) are delivered.
void pumpMessages (int milliseconds);
// Runs the message loop until the condition holds or the time is up (false then); a loaded machine
// may be slow to deliver what a window manager or another thread sends.
bool waitFor (const std::function<bool()>& condition, int milliseconds = 5000);
} // namespace orlo::test
