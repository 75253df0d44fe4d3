# Test registration shared by every test folder.
#
# Tests never see the real home: preset folders, the settings file and JUCE's
# user-documents folder all derive from HOME, so CTest points it at a folder in
# the build tree that is emptied at every configure.

set(TOLVANE_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(REMOVE_RECURSE "${TOLVANE_TEST_HOME}")
file(MAKE_DIRECTORY "${TOLVANE_TEST_HOME}")

find_program(TOLVANE_XVFB_RUN xvfb-run)

# tolvane_add_gtest(<target> LABEL <label> [GUI] [TIMEOUT <s>])
#   Registers every test of a GoogleTest executable with CTest.
#   GUI tests run inside xvfb-run so they get an X server of their own.
function(tolvane_add_gtest target)
    cmake_parse_arguments(ARG "GUI" "LABEL;TIMEOUT" "" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()

    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)

    if(ARG_GUI)
        if(NOT TOLVANE_XVFB_RUN)
            message(FATAL_ERROR "GUI tests need xvfb-run (Debian package xvfb)")
        endif()
        # gtest_discover_tests runs the executable through this launcher, both to
        # list the tests and to run them.
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${TOLVANE_XVFB_RUN};-a")
    endif()

    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "HOME=${TOLVANE_TEST_HOME};XDG_CONFIG_HOME=${TOLVANE_TEST_HOME}/.config;XDG_DATA_HOME=${TOLVANE_TEST_HOME}/.local/share"
            LABELS "${ARG_LABEL}"
            TIMEOUT ${ARG_TIMEOUT})
endfunction()
