# Cross build for 64-bit Arm with Debian's g++-aarch64-linux-gnu against the
# arm64 Qt that tools/arm64 unpacks into a private sysroot, so the system's
# own package architectures stay as they are. moc and rcc come from the
# host's Qt, which must be the same version; the tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The same default as tools/arm64, which fills it.
if(DEFINED ENV{CORVENNA_ARM64_SYSROOT})
    set(corvenna_sysroot "$ENV{CORVENNA_ARM64_SYSROOT}")
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(corvenna_sysroot "$ENV{XDG_CACHE_HOME}/corvenna/arm64/sysroot")
elseif(NOT "$ENV{HOME}" STREQUAL "")
    set(corvenna_sysroot "$ENV{HOME}/.cache/corvenna/arm64/sysroot")
else()
    set(corvenna_sysroot "/var/cache/corvenna/arm64/sysroot")
endif()
if(NOT EXISTS "${corvenna_sysroot}/usr/lib/aarch64-linux-gnu/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "no arm64 Qt in ${corvenna_sysroot}: run tools/arm64, which fetches it")
endif()
# The C library and its start files are the cross compiler's own; the
# sysroot gives the headers and libraries of Qt and what Qt links.
set(CMAKE_SYSROOT "${corvenna_sysroot}")
set(CMAKE_FIND_ROOT_PATH "${corvenna_sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${corvenna_sysroot}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${corvenna_sysroot}/usr/lib/aarch64-linux-gnu/pkgconfig:${corvenna_sysroot}/usr/share/pkgconfig")

set(QT_HOST_PATH "/usr" CACHE PATH "The host's Qt, whose moc and rcc the build runs")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake"
    CACHE PATH "The host Qt's CMake packages")

# binfmt_misc may not be mounted, so the tests are started through qemu,
# which takes the dynamic loader and libraries from the sysroot. Under qemu
# Qt does not find its own plugin folder (it looks beside the executable
# only), so the emulated program is told where it is.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${corvenna_sysroot}"
    -E QT_PLUGIN_PATH=/usr/lib/aarch64-linux-gnu/qt6/plugins)
