/*
 * Draws wordmarks from a built-in table of letter strokes. Text is split into code points, each is
 * folded to a plain capital, and the capital's stroke description is parsed into a path of centre
 * lines. The accent is looked up from the unfolded code point, because folding discards it. Paths
 * and advances stay in glyph units until drawStrokeText moves them to pixels, and strokeTextWidth
 * uses the same advances, so measured and drawn widths agree.
 */
#include "look/StrokeLettering.h"

namespace orlo::candel
{
// A small path language for the glyph table: "M x,y", "L x,y", "C x1,y1 x2,y2 x,y", "Z"; sub-paths
// are separated by ';'.
static juce::Path parseStrokes (const char* text)
{
    juce::Path path;
    path.setUsingNonZeroWinding (true);

    juce::String s (text);
    // The pointer walks inside s, so s has to outlive the whole parse.
    auto p = s.getCharPointer();
    // A semicolon is skipped like a space or comma; it is the next M that really starts a new
    // sub-path.
    auto skip = [&] { while (! p.isEmpty() && (*p == ' ' || *p == ',' || *p == ';')) ++p; };
    auto number = [&]
    {
        skip();
        auto end = p;
        // A minus sign does not end a number, so values in the table need a comma or blank between
        // them. Exponents are not read, and where no number stands the result is 0 and the
        // position stays put.
        while (! end.isEmpty() && (juce::CharacterFunctions::isDigit (*end) || *end == '-' || *end == '.'))
            ++end;
        const auto value = juce::String (p, end).getFloatValue();
        p = end;
        return value;
    };

    // Each pass consumes at least the command character, so the loop ends on any text; unknown
    // characters are passed over without drawing.
    for (skip(); ! p.isEmpty(); skip())
    {
        const auto op = *p;
        ++p;
        if (op == 'M')
        {
            // Declarators in one declaration are initialised from left to right. Calls to number()
            // placed directly in the argument list would have no fixed order and could swap the
            // coordinates.
            const float x = number(), y = number();
            path.startNewSubPath (x, y);
        }
        else if (op == 'L')
        {
            const float x = number(), y = number();
            path.lineTo (x, y);
        }
        else if (op == 'C')
        {
            const float x1 = number(), y1 = number(), x2 = number(), y2 = number(), x = number(), y = number();
            path.cubicTo (x1, y1, x2, y2, x, y);
        }
        else if (op == 'Z')
        {
            path.closeSubPath();
        }
    }
    return path;
}

// O and P stand apart because Q and R reuse them and append a tail; a change here alters both
// pairs.
static const char* const letterO = "M 20,6 L 42,6 C 51,6 56,11 56,20 L 56,40 C 56,49 51,54 42,54 L 20,54 C 11,54 6,49 6,40 L 6,20 C 6,11 11,6 20,6 Z";
static const char* const letterP = "M 6,54 L 6,6 L 42,6 C 51,6 56,11 56,19 C 56,27 51,32 42,32 L 6,32";

static juce::String strokesOf (juce::juce_wchar c)
{
    switch (c)
    {
        case 'A': return "M 6,54 L 6,20 C 6,11 11,6 20,6 L 42,6 C 51,6 56,11 56,20 L 56,54 ; M 6,32 L 56,32";
        case 'B': return "M 6,54 L 6,6 L 40,6 C 48,6 52,10 52,18 C 52,26 48,30 40,30 L 6,30 ; M 40,30 L 44,30 C 52,30 56,34 56,42 C 56,50 52,54 44,54 L 6,54";
        case 'C': return "M 56,6 L 20,6 C 11,6 6,11 6,20 L 6,40 C 6,49 11,54 20,54 L 56,54";
        case 'D': return "M 6,6 L 40,6 C 50,6 56,12 56,22 L 56,38 C 56,48 50,54 40,54 L 6,54 Z";
        case 'E': return "M 56,6 L 6,6 L 6,54 L 56,54 ; M 6,30 L 48,30";
        case 'F': return "M 56,6 L 6,6 L 6,54 ; M 6,30 L 48,30";
        case 'G': return "M 56,6 L 20,6 C 11,6 6,11 6,20 L 6,40 C 6,49 11,54 20,54 L 56,54 L 56,32 L 34,32";
        case 'H': return "M 6,6 L 6,54 ; M 56,6 L 56,54 ; M 6,30 L 56,30";
        case 'I': return "M 6,6 L 6,54";
        case 'J': return "M 56,6 L 56,40 C 56,49 51,54 42,54 L 6,54";
        case 'K': return "M 6,6 L 6,54 ; M 6,30 L 24,30 L 52,6 ; M 24,30 L 54,54";
        case 'L': return "M 6,6 L 6,54 L 56,54";
        case 'M': return "M 6,54 L 6,6 L 18,6 L 31,38 L 44,6 L 56,6 L 56,54";
        case 'N': return "M 6,54 L 6,6 L 20,6 L 42,54 L 56,54 L 56,6";
        case 'O': return letterO;
        case 'P': return letterP;
        case 'Q': return juce::String (letterO) + " ; M 38,40 L 58,60";
        case 'R': return juce::String (letterP) + " ; M 36,32 L 56,54";
        case 'S': return "M 56,6 L 18,6 C 10,6 6,10 6,18 C 6,26 10,30 18,30 L 44,30 C 52,30 56,34 56,42 C 56,50 52,54 44,54 L 4,54";
        case 'T': return "M 2,6 L 58,6 ; M 30,6 L 30,54";
        case 'U': return "M 6,6 L 6,40 C 6,49 11,54 20,54 L 42,54 C 51,54 56,49 56,40 L 56,6";
        case 'V': return "M 4,6 L 27,54 L 35,54 L 58,6";
        case 'W': return "M 2,6 L 14,54 L 20,54 L 31,20 L 42,54 L 48,54 L 60,6";
        case 'X': return "M 4,6 L 58,54 ; M 58,6 L 4,54";
        case 'Y': return "M 4,6 L 31,30 L 58,6 ; M 31,30 L 31,54";
        case 'Z': return "M 6,6 L 56,6 L 6,54 L 56,54";
        default: return {};
    }
}

juce::juce_wchar foldStrokeChar (juce::juce_wchar c) noexcept
{
    // Only the low 16 bits are compared, as in addAccentStrokes, so the letter and its accent are
    // chosen from the same value.
    c &= 0xffff;
    switch (c)
    {
        case 0xC1: return 'A';
        case 0xC9: return 'E';
        case 0xCD: return 'I';
        case 0xD1: return 'N';
        case 0xD3:
        case 0xD8: return 'O';
        case 0xDA: return 'U';
        default: break;
    }
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

StrokeGlyph strokeGlyph (juce::juce_wchar c)
{
    StrokeGlyph g;
    // Blanks and all other characters without strokes keep the struct's default advance of 34
    // units, so a space still moves the pen.
    if (c < 'A' || c > 'Z')
    {
        g.path.setUsingNonZeroWinding (true);
        return g;
    }

    // The temporary string lives until the end of this statement, long enough for the parser to
    // take its own copy.
    g.path = parseStrokes (strokesOf (c).toRawUTF8());
    g.advance = 74.0f;
    g.inkWidth = 61.0f;
    switch (c)
    {
        case 'F':
        case 'K': g.advance = 72.0f; break;
        case 'T': g.advance = 72.0f; g.inkWidth = 63.0f; break;
        case 'Q': g.inkWidth = 63.0f; break;
        case 'I': g.advance = 24.0f; g.inkWidth = 11.0f; break;
        case 'W': g.advance = 76.0f; g.inkWidth = 65.0f; break;
        default: break;
    }
    return g;
}

juce::Path addAccentStrokes (juce::juce_wchar c)
{
    switch (c & 0xffff)
    {
        case 0xC1:
        case 0xC9:
        case 0xD3:
        case 0xDA: return parseStrokes ("M 26,-2 L 40,-12");
        case 0xCD: return parseStrokes ("M 2,-2 L 14,-12");
        case 0xD1: return parseStrokes ("M 12,-5 C 20,-13 28,-1 36,-7 C 42,-11 46,-11 50,-6");
        case 0xD8: return parseStrokes ("M 5,59 L 57,1");
        default: break;
    }
    juce::Path none;
    none.setUsingNonZeroWinding (true);
    return none;
}

// The code points of a text; anything that is not a valid code point reads as U+FFFD.
static juce::Array<juce::juce_wchar> codePointsOf (const juce::String& text)
{
    // One entry per code point, so the positions in lit and the search for the E count characters,
    // not bytes.
    juce::Array<juce::juce_wchar> cps;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            c = 0xfffd;
        cps.add (c);
    }
    return cps;
}

float strokeTextWidth (const juce::String& text)
{
    const auto cps = codePointsOf (text);
    if (cps.isEmpty())
        return 0.0f;

    float sum = 0.0f;
    for (int i = 0; i < cps.size(); ++i)
    {
        const auto glyph = strokeGlyph (foldStrokeChar (cps[i]));
        // The last letter counts its ink only, without the space after it: "TI" is 72 + 11 = 83
        // units, "IT" is 24 + 63 = 87.
        sum += i + 1 < cps.size() ? glyph.advance : glyph.inkWidth;
    }
    return sum;
}

float drawStrokeText (juce::Graphics& g, const juce::String& text, float x, float baseline, float size,
                      const juce::Colour (&colours)[3], bool lightLast, std::set<int> lit, bool markFirstE)
{
    // Capitals span 54 - 6 = 48 units, so a size of 96 gives a scale of 2.
    const float scale = size / 48.0f;
    const auto cps = codePointsOf (text);

    bool hasAccent = false;
    for (auto c : cps)
        hasAccent = hasAccent || ! addAccentStrokes (c).isEmpty();

    // An accent already carries the second colour, so the last letter is lit only in its absence.
    // The set was passed by value, so the caller's copy is not changed.
    if (lightLast && ! hasAccent && ! cps.isEmpty())
        lit.insert (cps.size() - 1);

    // Searches the text before folding, so neither a small e nor É receives the mark.
    const int ePos = markFirstE ? cps.indexOf ((juce::juce_wchar) 'E') : -1;

    // Pen widths follow the letter size but have a floor in pixels, so thin strokes do not fade at
    // small sizes: at size 6 the letter pen would be 0.8 and is held at 1.
    const juce::PathStrokeType letterPen (juce::jmax (6.4f * scale, 1.0f), juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    const juce::PathStrokeType accentPen (juce::jmax (6.0f * scale, 0.8f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType slashPen (juce::jmax (3.4f * scale, 0.8f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType markPen (juce::jmax (0.7f * scale, 0.6f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    float pen = 0.0f;
    for (int i = 0; i < cps.size(); ++i)
    {
        const auto c = cps[i];
        auto glyph = strokeGlyph (foldStrokeChar (c));
        auto accent = addAccentStrokes (c);
        // Puts glyph y = 54 on the baseline and y = 6 exactly size pixels above it. The pen
        // position is kept in glyph units and scaled here.
        const auto t = juce::AffineTransform::scale (scale).translated (x + pen * scale, baseline - 54.0f * scale);

        if (! glyph.path.isEmpty())
        {
            // The path is scaled before it is stroked because the pen widths are already in
            // pixels; a transform at the stroking step would scale them twice.
            glyph.path.applyTransform (t);
            g.setColour (lit.count (i) > 0 ? colours[1] : colours[0]);
            g.strokePath (glyph.path, letterPen);
        }
        if (! accent.isEmpty())
        {
            accent.applyTransform (t);
            g.setColour (colours[1]);
            g.strokePath (accent, (c & 0xffff) == 0xD8 ? slashPen : accentPen);
        }
        if (i == ePos)
        {
            juce::Path mark;
            mark.startNewSubPath (6.0f, 54.0f);
            mark.lineTo (6.0f, 68.0f);
            mark.startNewSubPath (-4.0f, 30.0f);
            mark.lineTo (6.0f, 30.0f);
            mark.applyTransform (t);
            g.setColour (colours[2].withAlpha ((juce::uint8) 0xd9));
            g.strokePath (mark, markPen);
        }
        pen += glyph.advance;
    }
    // The pen has also moved past the last letter by its full advance, so the width is measured
    // anew to end at the ink.
    return strokeTextWidth (text) * scale;
}
} // namespace orlo::candel
