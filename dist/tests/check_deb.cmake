# Builds the Debian package from a configured build tree into a scratch
# directory and checks what it holds and what it depends on.
#   CPACK, DPKG_DEB, DPKG_SHLIBDEPS, DESKTOP_FILE_VALIDATE, APPSTREAMCLI: tools
#   CONFIG    the build's CPackConfig.cmake
#   WORK_DIR  scratch directory, emptied first
#   APP_ID, VERSION, ICON_SIZES: what the package must carry

foreach(tool DPKG_DEB dpkg-dev DPKG_SHLIBDEPS dpkg-dev DESKTOP_FILE_VALIDATE desktop-file-utils
             APPSTREAMCLI appstream)
    if(tool MATCHES "^[A-Z_]+$")
        set(variable ${tool})
    elseif(NOT ${variable})
        message(FATAL_ERROR "${variable} is not installed, so the package cannot be checked: install the Debian package ${tool} (tools/test does), then configure again")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
    COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found ${count}:\n${output}")
endif()
get_filename_component(package_name "${packages}" NAME)
set(failures "")
if(NOT package_name MATCHES "^corvenna_${VERSION}_[a-z0-9]+\\.deb$")
    string(APPEND failures "\n  file name ${package_name} is not corvenna_${VERSION}_<arch>.deb")
endif()

execute_process(COMMAND "${DPKG_DEB}" -c "${packages}"
    OUTPUT_VARIABLE contents RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot list ${packages}")
endif()
set(expected_files
    usr/bin/corvenna
    usr/share/applications/${APP_ID}.desktop
    usr/share/metainfo/${APP_ID}.metainfo.xml
    usr/share/doc/corvenna/copyright)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected_files usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected_files)
    string(REPLACE "." "\\." pattern "${path}")
    if(NOT contents MATCHES " \\./${pattern}\n")
        string(APPEND failures "\n  ${path} is missing")
    endif()
endforeach()
if(NOT contents MATCHES "-rwxr-xr-x [^\n]* \\./usr/bin/corvenna\n")
    string(APPEND failures "\n  usr/bin/corvenna is not an executable file")
endif()

function(control_field field out)
    execute_process(COMMAND "${DPKG_DEB}" -f "${packages}" ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(field_value "Package=corvenna" "Version=${VERSION}" "Section=utils"
                    "Maintainer=The Corvenna developers <corvenna@example.org>")
    string(FIND "${field_value}" "=" split)
    string(SUBSTRING "${field_value}" 0 ${split} field)
    math(EXPR value_start "${split} + 1")
    string(SUBSTRING "${field_value}" ${value_start} -1 value)
    control_field(${field} actual)
    if(NOT actual STREQUAL value)
        string(APPEND failures "\n  ${field} is \"${actual}\", not \"${value}\"")
    endif()
endforeach()

# The Qt libraries come from dpkg-shlibdeps, the rest are named outright.
control_field(Depends depends)
foreach(dependency libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-wayland
                   fonts-dejavu-core)
    if(NOT depends MATCHES "(^|, )${dependency}( |,|$)")
        string(APPEND failures "\n  Depends lacks ${dependency}: ${depends}")
    endif()
endforeach()

# The installed desktop files must still pass their checks, and AppStream
# must find the desktop entry and icon that the metainfo names.
set(root "${WORK_DIR}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${packages}" "${root}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${packages}")
endif()
execute_process(
    COMMAND "${DESKTOP_FILE_VALIDATE}" "${root}/usr/share/applications/${APP_ID}.desktop"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "error:|warning:")
    string(APPEND failures "\n  the packaged desktop entry does not validate:\n${output}")
endif()
execute_process(
    COMMAND "${APPSTREAMCLI}" validate-tree --no-net --explain "${root}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    string(APPEND failures "\n  the packaged tree does not validate:\n${output}")
endif()

if(failures)
    message(FATAL_ERROR "${package_name} is not the package it should be:${failures}")
endif()
message(STATUS "${package_name}: files, control fields and desktop metadata as expected")
