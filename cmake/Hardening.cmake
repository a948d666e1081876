# The hardening a Debian package gets from dpkg-buildflags, for every
# target: stack protector, fortified libc calls, stack-clash and
# control-flow protection, PIE, full RELRO with immediate binding, and a
# non-executable stack.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(
    -fstack-protector-strong
    -fstack-clash-protection
    -fcf-protection)
# _FORTIFY_SOURCE needs optimisation; the Debug (sanitizer) build has none.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack -Wl,--as-needed -Wl,-O1)
