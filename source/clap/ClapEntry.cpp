/*
 * Leads a host from the exported clap_entry symbol to a plug-in instance. The host calls init,
 * asks getFactory for the factory by its identifier, reads the single descriptor and passes that
 * descriptor's id to createPlugin, which builds an Adapter. Init and deinit only adjust a count
 * under a lock.
 */
#include "clap/ClapAdapter.h"

#include <cstring>
#include <mutex>

// The plug-in's one descriptor, its factory and the exported entry a CLAP host looks up.
namespace orlo::clap
{
namespace
{
const char* const features[] = { "instrument", "synthesizer", "sampler", "stereo", nullptr };

const PluginDescriptor descriptor {
    interfaceVersion,
    "com.hollinravivaz.orlocandel",
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    "",
    "",
    "",
    JucePlugin_VersionString,
    JucePlugin_Desc,
    features
};

std::mutex entryLock;
int entryCount = 0;

const PluginFactory factory {
    [] (const PluginFactory*) -> std::uint32_t { return 1; },
    [] (const PluginFactory*, std::uint32_t index) -> const PluginDescriptor* { return index == 0 ? &descriptor : nullptr; },
    [] (const PluginFactory*, const Host* host, const char* pluginId) -> const Plugin*
    {
        if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0)
            return nullptr;
        // Hosts of an older major version speak a different interface.
        if (host->clapVersion.major < 1)
            return nullptr;
        // The factory keeps no pointer to the new Adapter; the host receives just its Plugin
        // structure.
        return (new Adapter (*host, descriptor))->plugin();
    }
};

bool entryInit (const char*)
{
    const std::lock_guard<std::mutex> lock (entryLock);
    ++entryCount;
    return true;
}

void entryDeinit()
{
    const std::lock_guard<std::mutex> lock (entryLock);
    if (entryCount > 0)
        --entryCount;
}

const void* entryFactory (const char* id)
{
    return id != nullptr && std::strcmp (id, pluginFactoryId) == 0 ? &factory : nullptr;
}
} // namespace
} // namespace orlo::clap

extern "C" {
// A namespace-scope const has internal linkage in C++, so this extern declaration must come first
// for the symbol to be exported; default visibility keeps it findable when the build hides
// symbols.
__attribute__ ((visibility ("default"))) extern const orlo::clap::PluginEntry clap_entry;
const orlo::clap::PluginEntry clap_entry { orlo::clap::interfaceVersion,
                                           orlo::clap::entryInit,
                                           orlo::clap::entryDeinit,
                                           orlo::clap::entryFactory };
}
