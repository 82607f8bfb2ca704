#include "platform/BoundedXml.h"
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

// Each case is checked as the bytes stand and, for the well-formed ones that end in a sequence of
// several bytes, cut short of each of those bytes: the bytes past the cut complete the sequence, so a
// check that reads beyond its size finds them there and wrongly passes, in any build.
TEST (BoundedXml, Utf8IsCheckedWithinItsSizeOnly)
{
    struct Case { const char* what; std::string bytes; bool wellFormed; };
    const Case cases[] = {
        { "plain", "abc", true },
        { "two bytes", "caf\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "a\xf0\x9f\x98\x80", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "stray continuation", "a\x80", false },
        { "overlong two", "\xc0\x80", false },
        { "overlong three", "\xe0\x80\x80", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "no such lead", "\xf5\x80\x80\x80", false },
        { "lead then ASCII", "\xc3" "a", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (orlo::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed);
        if (! c.wellFormed)
            continue;
        size_t lead = c.bytes.size();
        while (lead > 0 && (static_cast<unsigned char> (c.bytes[lead - 1]) & 0xc0) == 0x80)
            --lead;
        if (lead == c.bytes.size())
            continue;
        for (size_t cut = lead; cut < c.bytes.size(); ++cut)
            EXPECT_FALSE (orlo::isWellFormedUtf8 (c.bytes.data(), cut)) << "cut at " << cut;
    }
}
