#pragma once

#include "clap/ClapEventLoop.h"
#include "clap/ClapInterface.h"
#include "clap/ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace orlo::clap
{
// One CLAP plug-in instance: drives the one processor the plug-in factory function makes, the way
// JUCE's own plug-in wrappers drive it. The host calls the C entry points below on its main thread
// and its audio thread as the interface prescribes; this class adds no thread of its own.
class Adapter : private juce::AudioProcessorListener,
                private juce::ComponentListener
{
public:
    Adapter (const Host& host, const PluginDescriptor& descriptor);
    ~Adapter() override;

    const Plugin* plugin() const noexcept { return &clapPlugin; }

private:
    static Adapter& of (const Plugin* p) { return *static_cast<Adapter*> (p->pluginData); }

    //==============================================================================
    // Life cycle and processing
    bool init();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    std::int32_t process (const Process&);
    const void* extension (const char* id) const;
    void onMainThread();

    void copyInputs (const Process&, int numFrames) noexcept;
    void copyOutputs (const Process&, int numFrames) noexcept;
    void renderSlice (int start, int end, const EventTransport*) noexcept;
    bool addMidiEvent (const EventHeader&, int position) noexcept;
    void applyParamEvent (const EventParamValue&) noexcept;
    void applyInputEvents (const InputEvents*) noexcept;

    //==============================================================================
    // Ports
    std::uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (std::uint32_t index, bool isInput, AudioPortInfo&) const;

    //==============================================================================
    // Parameters
    struct Outgoing
    {
        std::atomic<std::uint32_t> flags { 0 };
        std::atomic<int> gestureDepth { 0 };
        bool hostGestureOpen = false; // the drain side's view: begin sent, end not yet
    };

    int indexOfId (Id) const noexcept;
    bool isPlainValued (int index) const noexcept;
    double toClapValue (int index, float normalised) const noexcept;
    float toNormalised (int index, double clapValue) const noexcept;
    bool paramInfo (std::uint32_t index, ParamInfo&) const;
    bool valueToText (Id, double value, char* buffer, std::uint32_t capacity) const;
    bool textToValue (Id, const char* text, double& value) const;
    void markOutgoing (int index, std::uint32_t flag) noexcept;
    void drainOutgoing (const OutputEvents*) noexcept;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;

    //==============================================================================
    // State
    bool saveState (const OutputStream&);
    bool loadState (const InputStream&);

    //==============================================================================
    // Editor
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiSetScale (double);
    bool guiGetSize (std::uint32_t& width, std::uint32_t& height) const;
    bool guiCanResize() const;
    bool guiResizeHints (GuiResizeHints&) const;
    bool guiAdjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool guiSetSize (std::uint32_t width, std::uint32_t height);
    bool guiSetParent (const Window&);
    bool guiShow (bool visible);
    juce::Rectangle<int> constrainedLogicalSize (std::uint32_t width, std::uint32_t height) const;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    //==============================================================================
    static const PluginAudioPorts audioPortsExtension;
    static const PluginNotePorts notePortsExtension;
    static const PluginParams paramsExtension;
    static const PluginState stateExtension;
    static const PluginLatency latencyExtension;
    static const PluginTail tailExtension;
    static const PluginGui guiExtension;
    static const PluginTimerSupport timerExtension;
    static const PluginPosixFdSupport fdExtension;

    // JUCE is started before and stopped after everything below.
    juce::ScopedJuceInitialiser_GUI juceLibrary;

    const Host& host;
    Plugin clapPlugin {};
    const HostParams* hostParams = nullptr;
    const HostState* hostState = nullptr;
    const HostGui* hostGui = nullptr;
    const HostTimerSupport* hostTimers = nullptr;
    const HostPosixFdSupport* hostFds = nullptr;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<HostEventLoop> eventLoop;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::vector<std::pair<Id, int>> idToIndex; // sorted by id
    std::vector<Id> ids;
    std::unique_ptr<Outgoing[]> outgoing;
    std::atomic<bool> anyOutgoing { false };

    // Host notifications that wait for the main thread.
    std::atomic<bool> pendingRestart { false }, pendingRescan { false }, pendingDirty { false };
    std::atomic<int> reportedLatency { 0 };

    // Set while this thread runs process() or flush(), and while a host value is applied, so the
    // processor's echo of a host change is not sent back to the host.
    static thread_local bool insideProcess;
    static thread_local bool applyingHostValue;

    PlayHead playHead;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    int midiBytes = 0; // what the slice's events take of the buffer's reserve
    int maxFrames = 0;
    bool active = false;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double guiScale = 1.0;
    bool resizingFromHost = false;

    JUCE_DECLARE_NON_COPYABLE (Adapter)
};
} // namespace orlo::clap
