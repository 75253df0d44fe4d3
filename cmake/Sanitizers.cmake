# Sanitizer and fuzzer instrumentation for the whole tree.
#
# A sanitizer tree is its own build directory: every object, JUCE included, is
# instrumented, so ASan sees JUCE's heap and TSan sees JUCE's atomics.

if(TOLVANE_SANITIZE)
    string(REPLACE ";" "," _tolvane_sanitize "${TOLVANE_SANITIZE}")
    message(STATUS "Tolvane: building with -fsanitize=${_tolvane_sanitize}")
    add_compile_options(-fsanitize=${_tolvane_sanitize} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${_tolvane_sanitize})
endif()

if(TOLVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TOLVANE_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
