#pragma once

// Switches the voices between their vector code (always, in use) and the plain one-lane code it
// was written from. The plain code is kept as the reference the sound tests hold the vector code
// to; nothing in the instrument turns it on. Set it only while no audio thread is running.
namespace orlo::candel
{
inline bool scalarReference = false;
// Keeps the vector code to 128-bit registers even where the processor has wider ones, so that a
// test on such a machine also holds the narrow code to the plain one.
inline bool narrowLanesOnly = false;
}
