// Every name the factory bank ships (presets, voyages, their descriptions), as written and as the
// menus and the strip upper-case it, must be drawn with real glyphs: JUCE 7 on Linux never falls
// back to another font, so a letter the face lacks shows as an empty box in the menus.
#include "look/Fonts.h"
#include "params/FactoryPresets.h"
#include "params/Voyages.h"
#include "processor/UpperCase.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

namespace
{
// A letter the face has draws a shape of its own; one it lacks draws the face's ".notdef" box (or
// nothing), the same shape as a code point no font of ours carries.
juce::String missingLetters (juce::Typeface& face, const juce::String& text)
{
    juce::Path box;
    face.getOutlineForGlyph ((int) 0xE000, box);
    juce::String missing;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path shape;
        const bool drawn = ! glyphs.isEmpty() && face.getOutlineForGlyph (glyphs.getFirst(), shape) && ! shape.isEmpty()
                           && shape.toString() != box.toString();
        if (! drawn && ! missing.containsChar (c))
            missing += juce::String::charToString (c);
    }
    return missing;
}

juce::StringArray factoryNames()
{
    juce::StringArray names;
    for (const auto& p : ::factoryPresets())
        names.add (p.name);
    for (const auto& v : orlo::candel::voyages::builtInVoyages())
        names.addArray ({ v.name, v.description });
    return names;
}
} // namespace

class NameGlyphs : public orlo::test::LookTest {};

TEST_F (NameGlyphs, TheMenuFaceDrawsEveryFactoryNameAsWrittenAndUpperCased)
{
    auto face = lookAndFeel->getPopupMenuFont().getTypefacePtr();
    ASSERT_NE (face, nullptr);
    ASSERT_EQ (face, lookAndFeel->getLetteringTypeface()); // the menus, buttons and tooltips share it

    for (const auto& name : factoryNames())
        for (const auto& text : { name, orlo::toUpper (name) })
            EXPECT_EQ (missingLetters (*face, text), juce::String()) << text;
}

TEST_F (NameGlyphs, TheCheckFindsALetterTheFaceLacks)
{
    auto face = lookAndFeel->getLetteringTypeface();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (missingLetters (*face, juce::String::fromUTF8 ("AB\xe2\x82\xbf")), juce::String::fromUTF8 ("\xe2\x82\xbf"));
}
