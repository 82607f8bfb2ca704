/*
 * Gives a test run its own home folder and display setting by changing the process environment.
 * isolateHome makes the folder and records its path, which testHome and filesBelowHome build on.
 * Both setup calls must come before any code that reads these variables.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace orlo::test
{
namespace
{
std::string& homePath()
{
    static std::string path;
    return path;
}
} // namespace

void isolateHome()
{
    char pattern[] = "/tmp/orlo-test-home-XXXXXX";
    // mkdtemp writes the name it made over the six X's, so the pattern has to be a writable array.
    const char* made = mkdtemp (pattern);
    if (made == nullptr)
        std::abort();
    homePath() = made;
    const std::string home = made;
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv ("XDG_MUSIC_DIR", (home + "/Music").c_str(), 1);
    unsetenv ("XDG_CONFIG_DIRS");
}

void keepToTestDisplay()
{
    if (! hasTestDisplay())
        setenv ("DISPLAY", noDisplay, 1);
}

bool hasTestDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    const char* own = std::getenv ("ORLO_TEST_DISPLAY");
    // With DISPLAY ":0" and ORLO_TEST_DISPLAY ":99" the answer is false, as it is when either is
    // unset.
    return display != nullptr && own != nullptr && *own != 0 && std::string (own) == display;
}

juce::File testHome() { return juce::File (juce::String (homePath())); }

juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Hollin Ravivaz")
        .getChildFile ("ORLO CANDEL");
}

juce::StringArray filesBelowHome()
{
    juce::StringArray out;
    for (const auto& f : testHome().findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto rel = f.getRelativePathFrom (testHome());
        if (! rel.startsWith (".cache")) // the desktop libraries' own caches, not ours
            out.add (rel);
    }
    // Directory listings come in no fixed order, so sorting makes results comparable.
    out.sort (false);
    return out;
}
} // namespace orlo::test
