# The fonts every test sees (tests/fonts.conf.in); the program run by hand
# keeps the fonts its desktop chooses.
set(CACHE_DIR "${CMAKE_BINARY_DIR}/test-fonts/cache")
set(CORVENNA_TEST_FONTS "${CMAKE_BINARY_DIR}/test-fonts/fonts.conf")
configure_file("${PROJECT_SOURCE_DIR}/tests/fonts.conf.in" "${CORVENNA_TEST_FONTS}" @ONLY)
set(CORVENNA_TEST_FONT_ENV "FONTCONFIG_FILE=${CORVENNA_TEST_FONTS}")

# corvenna_add_qtest(NAME SOURCES a.cpp ... LIBS lib ...)
# One Qt Test executable, registered with CTest. Everything runs on the
# offscreen platform, so no test needs a display.
function(corvenna_add_qtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS} corvenna_warnings)
    add_test(NAME ${name} COMMAND ${name})
    # A locale and fonts of their own: the host's decimal separator and font
    # cache must not decide a result.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${CORVENNA_TEST_FONT_ENV}")
endfunction()
