# Tests of the dsp/ classes that build on JUCE.
#
# libebur128 is the independent reference for the loudness cross-check; it is a
# test-only dependency (Debian package libebur128-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(EBUR128 IMPORTED_TARGET libebur128)
if(NOT EBUR128_FOUND)
    message(FATAL_ERROR "tolvane_dsp_juce_tests needs libebur128 (pkg-config module 'libebur128', Debian package libebur128-dev)")
endif()

add_executable(tolvane_dsp_juce_tests
    ${CMAKE_CURRENT_LIST_DIR}/../support/JuceTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TruePeakDetectorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TruePeakUpsamplerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoudnessCrossCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/AllocationCounter.cpp)
target_link_libraries(tolvane_dsp_juce_tests PRIVATE tolvane_test_shared PkgConfig::EBUR128)
target_include_directories(tolvane_dsp_juce_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_LIST_DIR}")
tolvane_add_gtest(tolvane_dsp_juce_tests LABEL dsp THREADS)
