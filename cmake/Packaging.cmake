# A Debian package of the installed program: `cpack -G DEB` in the build
# directory. It installs under /usr whatever the build's own prefix is, and
# dpkg-shlibdeps (from dpkg-dev) finds the Qt libraries it depends on.
if(UNIX AND NOT APPLE)
    # Debian keeps a package's licence as its copyright file.
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvenna RENAME copyright)
endif()

set(CPACK_PACKAGE_NAME corvenna)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${CORVENNA_DEVELOPERS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${CORVENNA_COMMENT}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVENNA_DEVELOPERS} <${CORVENNA_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the platform
# plugins that open the window on X11 and on Wayland, and the font the
# layout is measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-dejavu-core")

include(CPack)

if(BUILD_TESTING)
    if(TARGET corvenna)
        get_target_property(icon_sizes corvenna_pictures ICON_SIZES)
        find_program(CORVENNA_DPKG_DEB dpkg-deb)
        find_program(CORVENNA_DPKG_SHLIBDEPS dpkg-shlibdeps)
        add_test(NAME packaging_deb
            COMMAND ${CMAKE_COMMAND}
                -DCPACK=${CMAKE_CPACK_COMMAND}
                -DDPKG_DEB=${CORVENNA_DPKG_DEB}
                -DDPKG_SHLIBDEPS=${CORVENNA_DPKG_SHLIBDEPS}
                -DDESKTOP_FILE_VALIDATE=${CORVENNA_DESKTOP_FILE_VALIDATE}
                -DAPPSTREAMCLI=${CORVENNA_APPSTREAMCLI}
                -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
                -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging-test
                -DAPP_ID=${CORVENNA_APP_ID}
                -DVERSION=${PROJECT_VERSION}
                "-DICON_SIZES=${icon_sizes}"
                -P ${PROJECT_SOURCE_DIR}/dist/tests/check_deb.cmake)
        set_tests_properties(packaging_deb PROPERTIES TIMEOUT 300)
    else()
        # Fails rather than vanishes, so a lost program target is noticed.
        add_test(NAME packaging_deb
            COMMAND ${CMAKE_COMMAND} -E echo "there is no corvenna executable target to package")
        set_tests_properties(packaging_deb PROPERTIES FAIL_REGULAR_EXPRESSION "no corvenna executable")
    endif()
endif()
