/*
 * Copies the engine's atomics into a plain struct, one acquire load per value. The loads are
 * separate, so two fields may come from different moments of the audio thread. takeSeconds is not
 * set here and stays 0 in the result.
 */
#include "views/MeterSnapshot.h"
#include "processor/OrloCandelProcessor.h"

namespace orlo::candel::ui
{
MeterSnapshot MeterSnapshot::read (const OrloCandelProcessor& processor)
{
    const auto& m = processor.engine.meters;
    constexpr auto acquire = std::memory_order_acquire;
    MeterSnapshot s;
    for (size_t i = 0; i < s.pitchClassLevels.size(); ++i)
        s.pitchClassLevels[i] = m.pitchClassLevels[i].load (acquire);
    s.activeVoices = m.activeVoices.load (acquire);
    s.voiceZovLevel = m.voiceZovLevel.load (acquire);
    s.voiceVozLevel = m.voiceVozLevel.load (acquire);
    s.outputLevel = m.outputLevel.load (acquire);
    s.inputLevel = m.inputLevel.load (acquire);
    s.samplePosition = m.samplePosition.load (acquire);
    s.holdState = m.holdState.load (acquire);
    // Loaded once, so the null test and the buffer test look at the same sample even if the
    // pointer is swapped in between. A sample with an empty buffer counts as none.
    const auto* sample = processor.engine.sample.load (acquire);
    s.hasSample = sample != nullptr && sample->buffer.getNumSamples() > 0;
    for (size_t i = 0; i < s.moduleLevels.size(); ++i)
        s.moduleLevels[i] = m.heardModuleLevels[i].load (acquire);
    s.takeState = processor.engine.recorder.state.load (acquire);
    s.takeWritePosition = processor.engine.recorder.writePosition.load (acquire);
    return s;
}
} // namespace orlo::candel::ui
