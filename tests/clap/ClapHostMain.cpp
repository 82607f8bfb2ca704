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

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all (home);
    return result;
}
