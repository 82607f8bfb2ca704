/*
 * Reads what the audio thread publishes, choosing between heard and own values by the age of the
 * heartbeat, and writes parameters back through the host.
 */
#include "views/EngineReader.h"
#include "platform/Clock.h"
#include "processor/OrloCandelProcessor.h"

namespace orlo::candel::ui
{
std::uint32_t EngineReader::now() const
{
    return clock ? clock() : orlo::platform::millisecondCounter();
}

std::uint32_t EngineReader::heartbeatAge() const
{
    // Unsigned, so a heartbeat at 0xfffffff0 read at 0x10 is 32 ms old. A heartbeat of 0 has no
    // special meaning here, as it does in engineRuns.
    return now() - processor.heartbeat.load (std::memory_order_acquire);
}

bool EngineReader::engineRuns() const
{
    return heartbeatIsFresh (processor.heartbeat.load (std::memory_order_acquire), now());
}

float EngineReader::heard (int index) const
{
    return processor.heardValues[index].load (std::memory_order_relaxed);
}

float EngineReader::own (int index) const
{
    return processor.rawValues[(size_t) index]->load();
}

float EngineReader::shown (int index) const
{
    return engineRuns() ? heard (index) : own (index);
}

void EngineReader::setInGesture (int index, float plainValue) const
{
    auto* param = processor.params[(size_t) index];
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

void EngineReader::setAsGesture (int index, float plainValue) const
{
    // The host takes normalised values, so setInGesture converts the plain one between begin and
    // end.
    auto* param = processor.params[(size_t) index];
    param->beginChangeGesture();
    setInGesture (index, plainValue);
    param->endChangeGesture();
}
} // namespace orlo::candel::ui
