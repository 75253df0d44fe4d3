# Test registration shared by every test folder.
#
# Tests never see the real home: preset folders, the settings file and JUCE's
# user-documents folder all derive from HOME, so CTest points it at a folder in
# the build tree (one per test executable) that is emptied at every configure.

set(TOLVANE_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(REMOVE_RECURSE "${TOLVANE_TEST_HOME}")
file(MAKE_DIRECTORY "${TOLVANE_TEST_HOME}")

find_program(TOLVANE_XVFB_RUN xvfb-run)

# The unit-test executables (what the sanitizer trees build) and those holding
# tests of threaded code (what the ThreadSanitizer tree builds). ThreadSanitizer
# runs the tests whose names contain "Threads".
add_custom_target(tolvane_unit_tests)
add_custom_target(tolvane_thread_tests)

# tolvane_add_gtest(<target> LABEL <label> [GUI] [SERIAL] [THREADS] [END_TO_END] [TIMEOUT <s>])
#   Registers every test of a GoogleTest executable with CTest.
#   GUI:        runs inside xvfb-run, so it gets an X server of its own.
#   SERIAL:     the executable's tests share files under HOME; run them one at a time.
#   THREADS:    the executable holds "...Threads" tests for the ThreadSanitizer stage.
#   END_TO_END: loads built modules; not part of the unit tests.
function(tolvane_add_gtest target)
    cmake_parse_arguments(ARG "GUI;SERIAL;THREADS;END_TO_END" "LABEL;TIMEOUT" "" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()

    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)

    if(NOT ARG_END_TO_END)
        add_dependencies(tolvane_unit_tests ${target})
    endif()
    if(ARG_THREADS)
        add_dependencies(tolvane_thread_tests ${target})
    endif()

    if(ARG_GUI)
        if(NOT TOLVANE_XVFB_RUN)
            message(FATAL_ERROR "GUI tests need xvfb-run (Debian package xvfb)")
        endif()
        # gtest_discover_tests runs the executable through this launcher, both to
        # list the tests and to run them.
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${TOLVANE_XVFB_RUN};-a")
    endif()

    set(home "${TOLVANE_TEST_HOME}/${target}")
    file(MAKE_DIRECTORY "${home}")

    set(extra_properties "")
    if(ARG_SERIAL)
        list(APPEND extra_properties RESOURCE_LOCK "${target}")
    endif()

    # JUCE's leak detectors (Debug builds) only print their report when the
    # process exits, after every test has passed: that report fails the test.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share"
            FAIL_REGULAR_EXPRESSION "Leaked objects detected"
            LABELS "${ARG_LABEL}"
            TIMEOUT ${ARG_TIMEOUT}
            ${extra_properties})
endfunction()
