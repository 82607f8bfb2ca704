#pragma once

#include "dsp/Voice.h"
#include "dsp/VozRead.h"

// LA VOZ's grain slots played side by side, one slot per lane, for a run of samples in which no
// grain starts: the vector form of the plain slot-after-slot loop in VozPlayer.cpp. Each lane does
// the plain code's arithmetic in the same order (no fused multiply-add) and the slots' parts are
// added in slot order afterwards, so the samples come out the same to the last bit. Audio thread
// only; nothing here allocates or keeps state between calls.
namespace voz
{
// The parts of a run are kept as rows of eight floats per sample, lane j in column j.
constexpr int partColumns = 8;
// The longest run a call takes: one stretch between control ticks.
constexpr int runLength = 32;

// Plays the busy slots (used of them, in slot order) for n samples (at most runLength) in which
// no grain starts, writing each sample's parts as a row of partColumns floats: a column per slot
// that reads something, 0 in the columns past them. A slot whose reads all fall outside the sample
// over the run is left out, since it would only add silence. The slots advance as the plain loop
// advances them, and a slot whose grain ends is freed. wide lets the 256-bit code run (AVX2).
void playRun (Grain* const* busy, int used, const Region& g, float* partL, float* partR, int n, bool wide) noexcept;

// Adds each of n rows' eight columns in column order, starting from 0, and scales the sum. Rows are
// taken four or eight at a time (eight where wide), so part holds at least n rounded up to four
// rows; out gets exactly n values.
void sumRows (const float* part, float scale, float* out, int n, bool wide) noexcept;
} // namespace voz
