#include "processor/BoundedXml.h"
#include "processor/OrloCandelProcessor.h"

#include <gtest/gtest.h>

TEST (BoundedXml, ProcessingInstructionsOnlyAsTheDeclaration)
{
    const std::pair<const char*, bool> cases[] = {
        { "<?xml version=\"1.0\"?>\n<A b=\"1\"/>", false },
        { "  \r\n<?xml version=\"1.0\"?><A/>", false },
        { "<A b=\"1\"/>", false },
        { "<A>text</A>", false },
        { "<A><?x y?>text</A>", true },         // the shape JUCE's parser never leaves
        { "<?xml version=\"1.0\"?><A><?x?></A>", true },
        { "<?xml version=\"1.0\"", true },       // a declaration that never closes
        { "<A b=\"&lt;?\"/>", false },
    };
    for (auto [text, stray] : cases)
        EXPECT_EQ (orlo::hasStrayProcessingInstruction (text), stray) << text;

    EXPECT_EQ (orlo::parseBoundedXml (juce::String ("<A><?x y?>text</A>")), nullptr);
    auto fine = orlo::parseBoundedXml (juce::String ("<?xml version=\"1.0\"?><A b=\"2\"/>"));
    ASSERT_NE (fine, nullptr);
    EXPECT_EQ (fine->getIntAttribute ("b"), 2);
}

TEST (BoundedXml, APresetFileThatOnceHungTheParserIsRefused)
{
    // Found by fuzzing readPresetFile: a processing instruction inside an element sent JUCE 7's
    // parser round the same characters for ever.
    const juce::File file (juce::String (ORLO_TEST_FIXTURES) + "/preset-stray-processing-instruction.candel");
    ASSERT_TRUE (file.existsAsFile());
    OrloCandelProcessor p;
    EXPECT_FALSE (p.readPresetFile (file).has_value());
}
