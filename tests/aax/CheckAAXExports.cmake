cmake_minimum_required(VERSION 3.22)
# cmake -DNM=<nm> -DMODULE=<Tolvane AAX.so> -P CheckAAXExports.cmake
# Fails unless the symbols the module defines for others to bind to are exactly
# the seven entry points, each a function. Nothing of JUCE or of the C++ library
# may leak: a host process holds many plug-ins, and a shared JUCE symbol would
# bind one plug-in's calls into another's copy.
set(expected
    ACFCanUnloadNow
    ACFGetClassFactory
    ACFGetSDKVersion
    ACFRegisterComponent
    ACFRegisterPlugin
    ACFShutdown
    ACFStartup)

execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
    OUTPUT_VARIABLE symbols
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${MODULE}: ${errors}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
set(problems "")
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
        message(FATAL_ERROR "unexpected nm line: ${line}")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    list(APPEND exported "${name}")
    if(name IN_LIST expected AND NOT type STREQUAL "T")
        list(APPEND problems "${name} is not a function (${type})")
    endif()
    string(TOLOWER "${name}" lower)
    if(lower MATCHES "juce")
        list(APPEND problems "JUCE symbol exported: ${name}")
    endif()
endforeach()

list(SORT exported)
if(NOT exported STREQUAL expected)
    list(APPEND problems "exported symbols differ.\n  expected: ${expected}\n  found:    ${exported}")
endif()
if(problems)
    string(REPLACE ";" "\n  " problems "${problems}")
    message(FATAL_ERROR "${MODULE}:\n  ${problems}")
endif()
message(STATUS "exports: ${exported}")
