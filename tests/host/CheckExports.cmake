# cmake -DNM=<nm> -DMODULE=<shared object> -DEXPECTED=<a;b;c> -P CheckExports.cmake
# Fails unless the module's strong exported functions are exactly EXPECTED.
# (Weak symbols are the C++ library's template instances that every module
# carries; sanitizer runtimes add their own entries.)
execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${MODULE}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ T (.+)$")
        set(name "${CMAKE_MATCH_1}")
        # Symbols that the C/C++ runtime and sanitizers put into every module.
        if(NOT name MATCHES "^(_init|_fini|__asan|__ubsan|__tsan|__sanitizer|__lsan|__interceptor)")
            list(APPEND exported "${name}")
        endif()
    endif()
endforeach()

list(SORT exported)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "exported functions differ.\n  expected: ${expected}\n  found:    ${exported}")
endif()
message(STATUS "exports: ${exported}")
