#pragma once

#include <juce_core/juce_core.h>

namespace orlo
{
// Upper-cases a name the way the status line and the menus show it. juce::String::toUpperCase
// follows the C library's locale, which leaves accented letters alone on Linux ("Serafín" would
// become "SERAFíN"); this maps the Latin-1 and Latin Extended-A letters itself and never touches
// the process locale.
juce::String toUpper (const juce::String& text);
} // namespace orlo
