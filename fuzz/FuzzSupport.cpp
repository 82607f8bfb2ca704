#include "FuzzSupport.h"
#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>

namespace orlo::fuzz
{
OrloCandelProcessor& processor()
{
    // Built once and never torn down: the fuzzer leaves through exit(), and JUCE's shutdown must not
    // run under a processor that still lives.
    static OrloCandelProcessor* instance = []
    {
        orlo::test::isolateHome();
        new juce::ScopedJuceInitialiser_GUI();
        return new OrloCandelProcessor();
    }();
    return *instance;
}
} // namespace orlo::fuzz
