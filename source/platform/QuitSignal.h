#pragma once

// The standalone program's answer to SIGTERM, what a desktop's logout and process supervisors
// send: instead of dying at once it asks itself to quit, as closing its window does, so the
// settings and the state are saved. The handler only raises a flag; the message thread's timer
// collects it. Installed once per process and kept for its life.
namespace orlo::platform
{
// Catches SIGTERM from now on. Call on the message thread; more calls change nothing.
void catchTerminateSignal();

// Whether a SIGTERM arrived since the last call (each one is reported once).
bool takeTerminateRequest() noexcept;
} // namespace orlo::platform
