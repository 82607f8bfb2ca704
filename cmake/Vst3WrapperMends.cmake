# JUCE 7.0.5's VST3 wrapper, built from a copy in the build tree with two mends of ours:
# - setState trusts the size field of the wrapper's own trailer; a damaged field made it read
#   outside the block and take the host down. The copy checks the field against the block and
#   restores nothing from a block whose trailer does not fit.
# - every block copied each input bus's channel mapping (a std::vector inside) by value: two heap
#   allocations per block on the audio thread. The copy takes a reference.
# Each edit must find its text, or the configure step stops: a different JUCE needs a fresh look.

include(${CMAKE_CURRENT_LIST_DIR}/MendText.cmake)

function(orlo_mend_vst3_wrapper)
  get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
  set(client "${module_path}/juce_audio_plugin_client")
  set(common "${module_path}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(out "${CMAKE_BINARY_DIR}/juce_vst3_mended")

  file(READ "${common}" common_text)
  orlo_mend_replace(common_text
    "            const auto mapping = map[busIndex];\n"
    "            const auto& mapping = map[busIndex];\n"
    "input mapping by reference")
  file(WRITE "${out}/juce_VST3Common.h" "${common_text}")

  file(READ "${client}/VST3/juce_VST3_Wrapper.cpp" wrapper)
  orlo_mend_replace(wrapper "#include \"../utility/" "#include \"${client}/utility/" "module includes")
  orlo_mend_replace(wrapper
    "#include <juce_audio_processors/format_types/juce_VST3Common.h>"
    "#include \"${out}/juce_VST3Common.h\""
    "mended common header")
  orlo_mend_replace(wrapper
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
"
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // The trailer is eight zero bytes, the private data, its size and the identifier.
                // A size that does not fit the block, or a trailer without its zeros, is damage:
                // nothing is restored from such a block.
                const auto trailerFields = jucePrivDataIdentifierSize + 2 * sizeof (uint64);
                if (size < trailerFields || privateDataSize > size - trailerFields)
                    return;

                const auto zerosAt = (size_t) (size - trailerFields - privateDataSize);
                for (size_t i = 0; i < sizeof (uint64); ++i)
                    if (buffer[zerosAt + i] != 0)
                        return;
"
    "trailer size check")
  file(WRITE "${out}/juce_VST3_Wrapper.cpp" "${wrapper}")
  file(WRITE "${out}/juce_audio_plugin_client_VST3.cpp" "#include \"${out}/juce_VST3_Wrapper.cpp\"\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${common}" "${client}/VST3/juce_VST3_Wrapper.cpp")

  # The wrapper target takes its sources from JUCE's interface target; swap the one unit.
  get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
  list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
  list(APPEND sources "${out}/juce_audio_plugin_client_VST3.cpp")
  set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
