/*
 * Checks the pad inside the hosted plug-in: that its settings survive a save and restore, and that
 * moving its axes pulls the corner targets. Rendering alone isn't enough, because the pad engine
 * ticks on a timer, so the helpers alternate between draining the message queue and rendering a
 * block. Results are read from the plug-in's own state XML, which holds plain values, while the
 * host's parameters work in 0 to 1.
 */
#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own step of the message loop on this system; the host's loop also carries the plug-in's
// timers, which is how the pad engine's 16 ms tick runs inside a host.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace orlo::test;

namespace
{
float savedValue (const juce::XmlElement& state, const juce::String& id)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return (float) child->getDoubleAttribute ("value");
    // Far below the values compared here, so a missing parameter can't pass for a reached target.
    return -1.0e9f;
}

// Lets the host's message loop run, rendering a block now and then as a host would, until the
// condition holds or a generous time has passed.
template <typename Condition>
bool runUntil (juce::AudioPluginInstance& plugin, Condition done, int milliseconds = 5000)
{
    // The unsigned subtraction gives the right elapsed time even if the millisecond counter wraps
    // round.
    const auto start = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() - start < (juce::uint32) milliseconds)
    {
        // Empties the queue before each block; the call returns false once nothing is pending.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        renderHosted (plugin, 512, 512);
        if (done())
            return true;
        juce::Thread::sleep (2);
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
}

void runFor (juce::AudioPluginInstance& plugin, int milliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    // The elapsed time is itself the condition, so runUntil's default limit of 5000 ms also caps
    // this wait.
    runUntil (plugin, [&] { return juce::Time::getMillisecondCounter() - start >= (juce::uint32) milliseconds; });
}
} // namespace

TEST (HostedPad, ThePadStateTravelsWithThePluginState)
{
    auto first = loadBuiltVst3();
    ASSERT_NE (first, nullptr);
    auto state = ownXml (*first);
    ASSERT_NE (state, nullptr);
    // Points into the state tree, so state must stay alive as long as pad is used, down to the
    // last comparison.
    auto* pad = state->getChildByName ("PAD");
    ASSERT_NE (pad, nullptr) << "a fresh instance holds its pad settings";
    EXPECT_EQ (pad->getStringAttribute ("template"), "THE WINDOW");
    EXPECT_EQ (pad->getStringAttribute ("t0"), "tint");
    EXPECT_EQ (pad->getStringAttribute ("t3"), "spaceMix");

    pad->setAttribute ("corners", 1);
    pad->setAttribute ("c0", "form");
    pad->setAttribute ("c1", "depth");
    pad->setAttribute ("d1", 1);
    pad->setAttribute ("size", 0.25);
    // An ampersand and quotes must be escaped in XML, so this name shows whether the text comes
    // back intact.
    pad->setAttribute ("template", "MY & \"OWN\"");

    auto second = loadBuiltVst3();
    ASSERT_NE (second, nullptr);
    setOwnXml (*second, *state);
    runFor (*second, 100);
    auto back = ownXml (*second);
    ASSERT_NE (back, nullptr);
    auto* padBack = back->getChildByName ("PAD");
    ASSERT_NE (padBack, nullptr);
    // The attributes are compared as text. t0 was not edited above, so it shows that untouched
    // settings travel too.
    for (auto* key : { "corners", "c0", "c1", "d1", "size", "template", "t0" })
        EXPECT_EQ (padBack->getStringAttribute (key), pad->getStringAttribute (key)) << key;
}

TEST (HostedPad, MovingXInCornersModeMovesTheCornerTargets)
{
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    // The top left corner pulls FORM up, the top right one DEPTH.
    ASSERT_TRUE (setPadAttributes (*plugin, { { "corners", 1 }, { "c0", "form" }, { "c1", "depth" }, { "c2", "" }, { "c3", "" } }));
    runFor (*plugin, 50);

    const auto& params = plugin->getParameters();
    // The pad's two axes come right after the table's parameters in the hosted list: X at
    // numParams, Y next.
    auto* padX = params[numParams];
    auto* padY = params[numParams + 1];
    const float formBefore = params[pid::form]->getValue();
    const float depthBefore = params[pid::depth]->getValue();

    const float formTop = paramSpecs()[pid::form].denormalise (1.0f);
    const float depthTop = paramSpecs()[pid::depth].denormalise (1.0f);
    std::unique_ptr<juce::XmlElement> moved;
    // Builds a condition for runUntil. The id and value are copied because they are gone once this
    // lambda returns; moved is shared, so the checks after the wait read the very state that met
    // the condition.
    auto reached = [&] (const char* id, float value)
    {
        return [&, id, value] { moved = ownXml (*plugin); return moved != nullptr && std::abs (savedValue (*moved, id) - value) < 1e-4f; };
    };

    // Y at 1 and X at 0 is the top left corner, where FORM has its full pull and DEPTH none.
    padY->setValueNotifyingHost (1.0f);
    padX->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (runUntil (*plugin, reached ("form", formTop)));
    EXPECT_NEAR (savedValue (*moved, "form"), formTop, 1e-4f);
    EXPECT_NEAR (savedValue (*moved, "depth"), paramSpecs()[pid::depth].denormalise (depthBefore), 1e-3f);

    // Y stays at 1, so this goes along the top edge to DEPTH's corner, and FORM must fall back to
    // its earlier value.
    padX->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (runUntil (*plugin, reached ("depth", depthTop)));
    EXPECT_NEAR (savedValue (*moved, "depth"), depthTop, 1e-3f);
    EXPECT_NEAR (savedValue (*moved, "form"), paramSpecs()[pid::form].denormalise (formBefore), 1e-3f)
        << "the blend starts from the values the grab began with";
}
