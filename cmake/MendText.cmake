# One edit of a copied JUCE source: replaces the text in the variable, or stops the configure step
# when the text is not there (a different JUCE needs a fresh look at the mends).
function(orlo_mend_replace var old new what)
  string(FIND "${${var}}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "JUCE mend '${what}' does not apply to this JUCE")
  endif()
  string(REPLACE "${old}" "${new}" result "${${var}}")
  set(${var} "${result}" PARENT_SCOPE)
endfunction()
