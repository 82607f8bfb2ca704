#include "processor/MidiMap.h"
#include "processor/OrloCandelProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using orlo::test::Harness;

namespace
{
float normalised (OrloCandelProcessor& p, int index) { return p.params[(size_t) index]->getValue(); }
} // namespace

TEST (MidiLearn, NewMapIsEmptyAndIdle)
{
    OrloCandelProcessor p;
    auto& m = *p.midiMap;
    EXPECT_TRUE (m.listLinks().empty());
    EXPECT_EQ (m.learnTarget.load(), -1);
    EXPECT_EQ (m.actionPost.load(), -1);
    EXPECT_EQ (m.programChangePost.load(), -1);
    EXPECT_EQ (m.learnReport.load(), 0);
    EXPECT_EQ (m.parameters.size(), (size_t) numHostParams);
    EXPECT_EQ (m.parameters[118]->getParameterID(), "padX");
    EXPECT_TRUE (m.learnTarget.is_always_lock_free);
}

TEST (MidiLearn, ControllerCapturedWhileArmedThenMovesTheParameter)
{
    Harness h (48000.0, 64);
    auto& p = h.processor();
    p.midiMap->arm (pid::form);
    h.render (64, { Harness::cc (3, 21, 10, 2), Harness::cc (40, 21, 127, 2) });
    EXPECT_EQ (p.midiMap->learnTarget.load(), -1);
    EXPECT_EQ (p.midiMap->learnReport.load(), MidiMap::slotOf (2, 21) + 1);
    const auto links = p.midiMap->listLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].channel, 2);
    EXPECT_EQ (links[0].number, 21);
    EXPECT_EQ (links[0].target, pid::form);
    // The second message of the block already moves the parameter through the new link.
    EXPECT_FLOAT_EQ (normalised (p, pid::form), 1.0f);
}
