#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

// The files compiled into the program: the three fonts, their licence texts and the drawings.
namespace orlo::candel::resources
{
struct Blob
{
    const void* data = nullptr;
    int size = 0;
};

Blob letteringFont(); // Saira Condensed SemiBold
Blob titleFont();     // Syncopate Bold
Blob kanaFont();      // "ORLO DESCIFRE Kana", katakana from Noto Sans JP

struct Licence
{
    juce::String title;
    juce::String text;
};

// The licence of every embedded font, in the order the font licences window lists them.
std::vector<Licence> fontLicences();

// The drawings: "Emblem" (the arched window) and "Rosette" (the rose window); null for other names.
std::unique_ptr<juce::Drawable> drawing (const juce::String& name);
} // namespace orlo::candel::resources
