#pragma once

// Switches the voices between their vector code (always, in use) and the plain one-lane code it
// was written from. The plain code is kept as the reference the sound tests hold the vector code
// to; nothing in the instrument turns it on. Set it only while no audio thread is running.
namespace orlo::candel
{
inline bool scalarReference = false;
}
