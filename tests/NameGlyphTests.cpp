// Every name the factory bank ships (presets, voyages, their descriptions), as written and as the
// menus and the strip upper-case it, must be drawn with real glyphs: JUCE 7 on Linux never falls
// back to another font, so a letter the face lacks shows as an empty box in the menus.
#include "look/Fonts.h"
#include "params/FactoryPresets.h"
#include "params/Voyages.h"
#include "params/UpperCase.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

namespace
{
// A letter the face has draws a shape of its own; one it lacks draws the face's ".notdef" box (or
// nothing), the same shape as a code point no font of ours carries.
bool drawsItsOwnShape (juce::Typeface& face, int glyph)
{
    juce::Path box, shape;
    face.getOutlineForGlyph ((int) 0xE000, box);
    return face.getOutlineForGlyph (glyph, shape) && ! shape.isEmpty() && shape.toString() != box.toString();
}

juce::String missingLetters (juce::Typeface& face, const juce::String& text)
{
    juce::String missing;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        if ((glyphs.isEmpty() || ! drawsItsOwnShape (face, glyphs.getFirst())) && ! missing.containsChar (c))
            missing += juce::String::charToString (c);
    }
    return missing;
}

// A renderer that notes every glyph drawn, in the face it was drawn in.
struct GlyphRecorder : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        auto face = getFont().getTypefacePtr();
        if (face == nullptr || ! drawsItsOwnShape (*face, glyph))
            missing += juce::String::charToString ((juce::juce_wchar) glyph);
        ++drawn;
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    juce::String missing;
    int drawn = 0;
};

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

// The preset button shows the new name deciphering out of katakana: every letter of it, kana
// included, is drawn from a face that has it.
TEST_F (NameGlyphs, AButtonDrawsADecipheringNameWithRealGlyphs)
{
    juce::TextButton button;
    button.getProperties().set ("style", "preset");
    button.setBounds (0, 0, 240, 30);
    button.setButtonText (juce::String::fromUTF8 ("Co\xe3\x82\xa2\xe3\x82\xb9 B1"));
    juce::Image image (juce::Image::ARGB, 240, 30, true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    lookAndFeel->drawButtonText (g, button, false, false);
    EXPECT_EQ (recorder.drawn, 6);
    EXPECT_EQ (recorder.missing, juce::String());
}
