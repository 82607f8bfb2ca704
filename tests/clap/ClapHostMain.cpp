// The CLAP host tests' main: the plug-in reads and writes the user's folders, so HOME and the XDG
// folders point at a fresh temporary folder for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/orlo-clap-home-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return 2;
    const std::string home = pattern;
    for (auto [name, below] : { std::pair { "HOME", "" }, { "XDG_CONFIG_HOME", "/.config" }, { "XDG_DATA_HOME", "/.local/share" },
                                { "XDG_CACHE_HOME", "/.cache" }, { "XDG_MUSIC_DIR", "/Music" } })
        setenv (name, (home + below).c_str(), 1);
    unsetenv ("XDG_CONFIG_DIRS");
    // Only the display scripts/with-display.sh made (and named) for this run: a caller's own
    // display, of whatever size, is hidden and the window tests skip. Hidden means a name with no
    // colon, which Xlib refuses at once: with DISPLAY unset it would open a desktop's ":0".
    const char* display = std::getenv ("DISPLAY");
    const char* own = std::getenv ("ORLO_TEST_DISPLAY");
    if (display == nullptr || own == nullptr || std::string (own) != display)
        setenv ("DISPLAY", "orlo-no-display", 1);

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all (home);
    return result;
}
