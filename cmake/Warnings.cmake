# Every target of ours links corvenna_warnings; CORVENNA_WERROR turns the
# warnings into errors (the presets do, so CI fails on a new warning).
option(CORVENNA_WERROR "Treat compiler warnings as errors" OFF)

add_library(corvenna_warnings INTERFACE)
target_compile_options(corvenna_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    $<$<BOOL:${CORVENNA_WERROR}>:-Werror>)
