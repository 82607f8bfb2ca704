#include "views/MeterSnapshot.h"
#include "processor/OrloCandelProcessor.h"

MeterSnapshot MeterSnapshot::read (const OrloCandelProcessor& processor)
{
    const auto& m = processor.engine.meters;
    constexpr auto acquire = std::memory_order_acquire;
    MeterSnapshot s;
    for (size_t i = 0; i < s.pitchLevels.size(); ++i)
        s.pitchLevels[i] = m.pitchClassLevels[i].load (acquire);
    s.activeVoices = m.activeVoices.load (acquire);
    s.voicePeaks = { m.voiceZovLevel.load (acquire), m.voiceVozLevel.load (acquire) };
    s.outputPeak = m.outputLevel.load (acquire);
    s.inputPeak = m.inputLevel.load (acquire);
    s.samplePosition = m.samplePosition.load (acquire);
    s.hold = m.holdState.load (acquire);
    const auto* sample = processor.engine.sample.load (acquire);
    s.hasSample = sample != nullptr && sample->buffer.getNumSamples() > 0;
    s.recState = processor.engine.recorder.state.load (acquire);
    const double rate = processor.engine.sampleRate > 0.0 ? processor.engine.sampleRate : 48000.0;
    s.recSeconds = (float) (processor.engine.recorder.writePosition.load (acquire) / rate);
    for (size_t i = 0; i < s.moduleLevels.size(); ++i)
        s.moduleLevels[i] = m.heardModuleLevels[i].load (acquire);
    return s;
}
