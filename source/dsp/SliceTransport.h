#pragma once

// The host transport as one slice of a block sees it.
struct SliceTransport
{
    bool isPlugin = true;
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
    int numerator = 4;
};
