/*
 * Gives the program its embedded data in three shapes: fonts as bare pointer and size pairs into
 * the compiled-in arrays, licence texts decoded from UTF-8 into strings, and SVG drawings parsed
 * into a new object.
 */
#include "look/Resources.h"

#include "OrloCandelResources.h"

namespace orlo::candel::resources
{
Blob letteringFont() { return { OrloCandelResources::SairaCondensedSemiBold_ttf, OrloCandelResources::SairaCondensedSemiBold_ttfSize }; }
Blob titleFont()     { return { OrloCandelResources::SyncopateBold_ttf, OrloCandelResources::SyncopateBold_ttfSize }; }
Blob kanaFont()      { return { OrloCandelResources::OrloDescifreKana_ttf, OrloCandelResources::OrloDescifreKana_ttfSize }; }

static juce::String textOf (const char* data, int size)
{
    return juce::String::fromUTF8 (data, size);
}

std::vector<Licence> fontLicences()
{
    using namespace OrloCandelResources;
    return {
        { "SAIRA CONDENSED  |  SIL OPEN FONT LICENSE 1.1", textOf (SairaCondensedOFL_txt, SairaCondensedOFL_txtSize) },
        { "SYNCOPATE  |  APACHE LICENSE 2.0", textOf (SyncopateApache2_0_txt, SyncopateApache2_0_txtSize) },
        { "NOTO SANS JP (KANA)  |  SIL OPEN FONT LICENSE 1.1", textOf (NotoSansJPOFL_txt, NotoSansJPOFL_txtSize) },
    };
}

// Names are compared exactly, case included. Each match parses its SVG again and hands ownership
// to the caller, so a drawable needed for repeated paints is best kept by its user.
std::unique_ptr<juce::Drawable> drawing (const juce::String& name)
{
    using namespace OrloCandelResources;
    if (name == "Emblem")
        return juce::Drawable::createFromImageData (Emblem_svg, (size_t) Emblem_svgSize);
    if (name == "Rosette")
        return juce::Drawable::createFromImageData (Rosette_svg, (size_t) Rosette_svgSize);
    return {};
}
} // namespace orlo::candel::resources
