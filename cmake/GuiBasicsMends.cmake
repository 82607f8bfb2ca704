# JUCE 7.0.5's gui_basics unit, built from a copy in the build tree whose X11 window peer has two
# mends of ours:
# - each window's repaint timer ran at the screen's refresh rate (100 Hz where the display names
#   none) for as long as the window lived, and found nothing to do while nothing repainted: a still
#   window woke the message thread and JUCE's timer thread a hundred times a second. The copy runs
#   the timer at that rate only while a repaint is pending (or a vblank listener waits), then once
#   more after three seconds to let go of the idle window image, as JUCE does, and then stops it;
#   a repaint starts it again at once.
# - every repainted region of the window image was cleared before the paint, though an opaque
#   component paints every pixel of it (about 6 % of the program's time at 30 frames a second):
#   the copy clears only for a component that is not opaque, as JUCE's other peers do.
# Each edit must find its text, or the configure step stops: a different JUCE needs a fresh look.

include(${CMAKE_CURRENT_LIST_DIR}/MendText.cmake)

function(orlo_mend_gui_basics)
  get_target_property(module_path juce::juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
  set(gui "${module_path}/juce_gui_basics")
  set(out "${CMAKE_BINARY_DIR}/juce_gui_basics_mended")

  file(READ "${gui}/native/juce_linux_Windowing.cpp" peer)
  orlo_mend_replace(peer
"            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
"
"        {
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
            wakeVBlank();
        }
    }
"
    "repaint wakes the vblank timer")
  orlo_mend_replace(peer
"        void repaint (Rectangle<int> area)
        {"
"        // Nothing waits to be painted; a shared-memory paint still in flight needs no timer, since
        // the next repaint starts it again and looks at the pending paints first.
        bool isIdle() const { return regionsNeedingRepaint.isEmpty(); }
        bool holdsImage() const { return image.isValid(); }

        void repaint (Rectangle<int> area)
        {"
    "repainter idle state")
  orlo_mend_replace(peer
"        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
"
"        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        restVBlankIfIdle();
    }

    static constexpr int imageReleaseMs = 3100;

    void wakeVBlank()
    {
        if (vBlankManager.getTimerInterval() != 1000 / vBlankHz)
            vBlankManager.startTimerHz (vBlankHz);
    }

    void restVBlankIfIdle()
    {
        if (repainter == nullptr || ! vBlankListeners.isEmpty() || ! repainter->isIdle())
            return;

        if (! repainter->holdsImage())
            vBlankManager.stopTimer();
        else if (vBlankManager.getTimerInterval() != imageReleaseMs)
            vBlankManager.startTimer (imageReleaseMs);
    }
"
    "vblank rests while idle")
  orlo_mend_replace(peer
"            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 100;

            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
"
"            vBlankHz = newIntFrequencyHz != 0 ? newIntFrequencyHz : 100;
            wakeVBlank();
"
    "vblank rate kept")
  orlo_mend_replace(peer
"    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
"
"    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
    int vBlankHz = 100;
"
    "vblank rate member")
  orlo_mend_replace(peer
"                if (XWindowSystem::getInstance()->canUseARGBImages())
                    for (auto& i : originalRepaintRegion)"
"                if (XWindowSystem::getInstance()->canUseARGBImages() && ! peer.getComponent().isOpaque())
                    for (auto& i : originalRepaintRegion)"
    "no clear under an opaque component")
  file(WRITE "${out}/juce_linux_Windowing.cpp" "${peer}")

  # The unit includes its parts relative to itself: the copy names them by their full path, and the
  # mended peer in place of JUCE's.
  file(READ "${gui}/juce_gui_basics.cpp" unit)
  orlo_mend_replace(unit "#include \"native/juce_linux_Windowing.cpp\"" "#include \"${out}/juce_linux_Windowing.cpp\""
    "mended peer")
  string(REGEX REPLACE "#include \"([a-z_]+/)" "#include \"${gui}/\\1" unit "${unit}")
  orlo_mend_replace(unit "#include \"juce_gui_basics.h\"" "#include \"${gui}/juce_gui_basics.h\"" "module header")
  file(WRITE "${out}/juce_gui_basics.cpp" "${unit}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${gui}/juce_gui_basics.cpp"
    "${gui}/native/juce_linux_Windowing.cpp")

  # Every target takes the module's sources from JUCE's interface target; swap the one unit.
  get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
  list(FILTER sources EXCLUDE REGEX "/juce_gui_basics\\.cpp$")
  list(APPEND sources "${out}/juce_gui_basics.cpp")
  set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
