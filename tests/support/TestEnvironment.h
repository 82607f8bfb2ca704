#pragma once

#include <juce_core/juce_core.h>
#include <csignal>
#include <sys/resource.h>

namespace orlo::test
{
// Points HOME and the XDG folders at a fresh temporary folder, so that no test ever reads or writes
// a real user's Music or settings folders. Called first thing in main.
void isolateHome();

// Tests see only the display that scripts/with-display.sh made for them (it names it in
// ORLO_TEST_DISPLAY): a display the caller happens to have, of whatever size, is hidden, so the
// headless tests stay headless and the on-screen ones skip instead of opening at another scale.
// Hidden means DISPLAY names no display at all: left unset, JUCE would open ":0", where a
// desktop's own X server runs. Called first thing in main, before JUCE looks for a display.
void keepToTestDisplay();

// DISPLAY for a run without a test display: no colon, so Xlib refuses it at once, with no socket
// or network look-up.
inline constexpr const char* noDisplay = "orlo-no-display";

// Whether this run has the test script's display (the on-screen tests need it, the headless
// ones that check "nothing opens" need it absent).
bool hasTestDisplay();

// The temporary home of this run.
juce::File testHome();

// The product folder inside the temporary Music folder.
juce::File productFolder();

// Every file below the temporary home, for "nothing was written" checks.
juce::StringArray filesBelowHome();

// While it lives, files grow no larger than the given size (root is bound by it too) and a write
// past it fails instead of raising SIGXFSZ: a disk that fills up halfway through a save.
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { bytes, saved.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace orlo::test
