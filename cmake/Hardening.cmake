# The hardening a Debian package gets from dpkg-buildflags, for every
# target: stack protector, fortified libc calls, stack-clash and
# control-flow protection, PIE, full RELRO with immediate binding, and a
# non-executable stack. Each flag is asked of the compiler or linker first,
# as targets differ: control-flow protection exists on x86 only, for one.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Qt binds its own symbols inside its libraries, so code that uses it must be
# -fPIC, never -fPIE: -fPIE code reads Qt's data directly, which gives the
# executable its own copies of QCoreApplication::self and of meta-objects
# that Qt never writes to, and the first signal of qApp crashes. Qt's headers
# check this for each source; with link-time optimisation the code is made
# at the link, where CMake's PIE flags would say -fPIE.
set(CMAKE_CXX_LINK_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC} -pie)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "CORVENNA_CXX_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        add_compile_options(${flag})
    endif()
endforeach()

# _FORTIFY_SOURCE needs optimisation; the Debug (sanitizer) build has none.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)

foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack -Wl,--as-needed -Wl,-O1)
    string(MAKE_C_IDENTIFIER "CORVENNA_LD_HAS${flag}" result)
    check_linker_flag(CXX ${flag} ${result})
    if(${result})
        add_link_options(${flag})
    endif()
endforeach()
