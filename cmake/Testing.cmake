# corvenna_add_qtest(NAME SOURCES a.cpp ... LIBS lib ...)
# One Qt Test executable, registered with CTest. Everything runs on the
# offscreen platform, so no test needs a display.
function(corvenna_add_qtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS} corvenna_warnings)
    add_test(NAME ${name} COMMAND ${name})
    # A locale of their own: the host's decimal separator must not decide a result.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
