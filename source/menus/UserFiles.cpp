/*
 * Lists a folder's files for a menu, decides where a typed name may be written, and words the
 * place where it went. Nothing here writes to disk: a caller checks the refusal text first, writes
 * the file itself, and then asks for the place.
 */
#include "menus/UserFiles.h"
#include "params/UpperCase.h"

#include <algorithm>
#include <filesystem>

namespace orlo::candel::ui
{
namespace
{
// Linux file systems take names of up to 255 bytes.
constexpr size_t longestFileNameBytes = 255;

SaveTarget refused (const char* why) { return { {}, {}, why }; }
} // namespace

juce::Array<juce::File> userFilesIn (const juce::File& folder, const juce::String& pattern)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
    // Digits compare as numbers here, and the false argument ignores case.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return files;
}

SaveTarget saveTargetFor (const juce::File& chosen, const juce::String& extension, const juce::File& home)
{
    // An empty name, "." or ".." come back from the chooser as its folder (or the one above).
    if (chosen.isDirectory())
        return refused ("TYPE A NAME FOR THE FILE");

    const auto typed = chosen.getFileName();
    // Only the given extension is cut: with ".voyage", "Trip.VOYAGE" becomes "Trip" and is written
    // as "Trip.voyage", while "Trip 1.5" stays whole.
    const auto name = typed.endsWithIgnoreCase (extension) ? typed.dropLastCharacters (extension.length()) : typed;
    // Dots and spaces alone do not make a name: "..." leaves nothing once the dots are removed.
    if (name.removeCharacters (".").trim().isEmpty())
        return refused ("A NAME NEEDS A LETTER OR A DIGIT");

    const auto fileName = name + extension;
    // The limit is in bytes, not characters, and includes the extension: an accented letter such
    // as "é" takes two bytes in UTF-8.
    if (fileName.getNumBytesAsUTF8() > longestFileNameBytes)
        return refused ("THAT NAME IS TOO LONG");

    const auto folder = chosen.getParentDirectory();
    // The home folder is exempt from the existence test because the writer may still have to
    // create it.
    if (folder != home && ! folder.isDirectory())
        return refused ("A NAME CANNOT HOLD \"/\"");

    return { folder.getChildFile (fileName), name, {} };
}

juce::String savedPlace (const juce::File& written, const juce::File& home, const juce::String& listName)
{
    const auto folder = written.getParentDirectory();
    // The chooser may name the listed folder by another path (through a link).
    std::error_code error;
    const auto path = [] (const juce::File& f) { return std::filesystem::u8path (f.getFullPathName().toRawUTF8()); };
    // The plain comparison comes first, so no disk access is needed when the paths match. The
    // error argument keeps equivalent from throwing when a folder is missing; it then counts as a
    // different place.
    if (folder == home || std::filesystem::equivalent (path (folder), path (home), error))
        return listName;
    const auto where = folder.getFileName().isNotEmpty() ? orlo::toUpper (folder.getFileName()) : folder.getFullPathName();
    return "IN " + where + "  |  NOT LISTED IN " + listName;
}
} // namespace orlo::candel::ui
