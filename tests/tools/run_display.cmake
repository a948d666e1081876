# tools/run refuses, before it builds, a display that is not there or does
# not answer: one line on standard error and status 1.
# cmake -DRUN=tools/run -P run_display.cmake
set(failures "")
# Each case: a name, the environment to run with (comma-separated arguments
# of cmake -E env), and what the line says.
set(cases
    "nothing named|--unset=DISPLAY,--unset=WAYLAND_DISPLAY|no display"
    "an X display with no server|DISPLAY=unix:65000,--unset=WAYLAND_DISPLAY|does not answer"
    "a Wayland display with no socket|--unset=DISPLAY,WAYLAND_DISPLAY=corvenna-no-such-socket|does not answer")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 environment)
    list(GET fields 2 expected)
    string(REPLACE "," ";" environment "${environment}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${environment} ${RUN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    string(STRIP "${err}" err)
    if(NOT status EQUAL 1)
        string(APPEND failures "\n  ${name}: status ${status}, expected 1")
    endif()
    if(NOT err MATCHES "^corvenna: [^\n]*${expected}[^\n]*$")
        string(APPEND failures "\n  ${name}: standard error is not one line saying '${expected}': ${err}")
    endif()
    if(out MATCHES "configuring")
        string(APPEND failures "\n  ${name}: it went on to build")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "tools/run:${failures}")
endif()
