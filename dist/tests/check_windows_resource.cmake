# Compiles the configured Windows resource into a COFF object, as a Windows
# build would link it, and reads the version record back out of the object.
#   WINDRES          x86_64-w64-mingw32-windres
#   PREPROCESSOR     a C compiler to run as its preprocessor
#   RC_FILE          the configured .rc
#   OBJECT_FILE      where to write the object
#   EXPECTED_STRINGS Key=Value|Key=Value... of the English (US) string table
#   VERSION          the four-part file and product version
#   ICON_COUNT       how many PNG images the icon holds

if(NOT WINDRES)
    message(FATAL_ERROR "x86_64-w64-mingw32-windres is not installed, so this check cannot run: install the Debian package binutils-mingw-w64-x86-64 (tools/test does), then configure again")
endif()

# The toolchain's own gcc is not needed: the file uses no Windows headers.
execute_process(
    COMMAND "${WINDRES}" "--preprocessor=${PREPROCESSOR}"
            --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
            -i "${RC_FILE}" -o "${OBJECT_FILE}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres could not compile ${RC_FILE}:\n${errors}")
endif()
file(READ "${OBJECT_FILE}" object HEX)

# Text in a version record is UTF-16LE; for ASCII each byte gains a zero.
function(utf16_hex text out)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()

function(byte_hex value out)
    math(EXPR low "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR high "(${value} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
    foreach(byte low high)
        string(REPLACE "0x" "" ${byte} "${${byte}}")
        string(LENGTH "${${byte}}" length)
        if(length EQUAL 1)
            set(${byte} "0${${byte}}")
        endif()
    endforeach()
    set(${out} "${low}${high}" PARENT_SCOPE)
endfunction()

set(failures "")

# A String entry is its key, NUL, padding to a 4-byte boundary, its value, NUL.
string(REPLACE "|" ";" expected "${EXPECTED_STRINGS}")
foreach(pair IN LISTS expected)
    string(FIND "${pair}" "=" split)
    string(SUBSTRING "${pair}" 0 ${split} key)
    math(EXPR value_start "${split} + 1")
    string(SUBSTRING "${pair}" ${value_start} -1 value)
    utf16_hex("${key}" key_hex)
    utf16_hex("${value}" value_hex)
    if(NOT object MATCHES "${key_hex}0000(0000)?${value_hex}0000")
        string(APPEND failures "\n  string ${key} is not \"${value}\"")
    endif()
endforeach()

utf16_hex("040904b0" table_hex)
if(NOT object MATCHES "${table_hex}0000")
    string(APPEND failures "\n  no string table for English (United States), Unicode")
endif()

utf16_hex("Translation" translation_hex)
byte_hex(1033 english)
byte_hex(1200 unicode)
if(NOT object MATCHES "${translation_hex}0000(0000)?${english}${unicode}")
    string(APPEND failures "\n  Translation is not 0x409, 1200")
endif()

# The fixed part follows its signature 0xFEEF04BD and structure version 1.0:
# file version, then product version, each as two (high, low) word pairs.
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
list(GET parts 3 tweak)
byte_hex(${major} major_hex)
byte_hex(${minor} minor_hex)
byte_hex(${patch} patch_hex)
byte_hex(${tweak} tweak_hex)
set(version_hex "${minor_hex}${major_hex}${tweak_hex}${patch_hex}")
if(NOT object MATCHES "bd04effe00000100${version_hex}${version_hex}")
    string(APPEND failures "\n  file and product version are not ${VERSION}")
endif()

string(REGEX MATCHALL "89504e470d0a1a0a" pngs "${object}")
list(LENGTH pngs png_count)
if(NOT png_count EQUAL ICON_COUNT)
    string(APPEND failures "\n  the icon holds ${png_count} PNG images, not ${ICON_COUNT}")
endif()

if(failures)
    message(FATAL_ERROR "${OBJECT_FILE} does not hold the expected version record:${failures}")
endif()
message(STATUS "${OBJECT_FILE}: version ${VERSION}, ${png_count} icon images, all strings present")
