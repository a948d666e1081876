# libxcb through pkg-config, as a package: sets XCB_FOUND and PkgConfig::XCB.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(XCB REQUIRED_VARS XCB_LINK_LIBRARIES VERSION_VAR XCB_VERSION)
