/*
 * Derives each path from one product folder under the user's music directory, so they move
 * together.
 */
#include "processor/UserFolder.h"

namespace
{
juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Hollin Ravivaz")
        .getChildFile ("ORLO CANDEL");
}
} // namespace

juce::File presetsFolder() { return productFolder().getChildFile ("Presets"); }
juce::File takesFolder() { return presetsFolder().getParentDirectory().getChildFile ("Takes"); }
// The literal is split because the hex escape would otherwise take the following "c" as another
// digit.
juce::File voyagesFolder() { return productFolder().getChildFile (juce::String::fromUTF8 ("Bit\xc3\xa1" "cora")); }
juce::File padTemplateFile() { return presetsFolder().getParentDirectory().getChildFile ("Pad Templates.xml"); }
