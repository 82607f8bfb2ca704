#pragma once

#include <juce_core/juce_core.h>

namespace orlo
{
// Upper-cases a name the way the status line and the menus show it. juce::String::toUpperCase
// follows the C library's locale, which leaves accented letters alone on Linux ("Serafín" would
// become "SERAFíN"); this maps the Latin-1 and Latin Extended-A letters itself and never touches
// the process locale.
juce::String toUpper (const juce::String& text);

// The longest name the instrument keeps (a preset's, a voyage's, a shore's), in characters: a file
// name's length, already past what a menu or the status line shows. A name read from a state or a
// file is cut to it, so that a hostile one is not shown, upper-cased and saved again at every turn.
constexpr int maxNameLength = 255;
juce::String boundedName (const juce::String& name);
} // namespace orlo
