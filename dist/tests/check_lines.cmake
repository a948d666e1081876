# Checks that a text file holds each expected line exactly, whatever its
# indentation, so a changed or lengthened text fails.
#   FILE            the file to read
#   EXPECTED_LINES  Line|Line|... each of which must stand alone on a line

file(READ "${FILE}" content)
# Surrounding every line by line breaks lets a plain substring search match
# whole lines only, with no regex escaping of the texts.
string(REGEX REPLACE "\n[ \t]+" "\n" content "\n${content}\n")

set(failures "")
string(REPLACE "|" ";" expected "${EXPECTED_LINES}")
foreach(line IN LISTS expected)
    string(FIND "${content}" "\n${line}\n" found)
    if(found EQUAL -1)
        string(APPEND failures "\n  no line \"${line}\"")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${FILE} does not hold the expected texts:${failures}")
endif()
list(LENGTH expected count)
message(STATUS "${FILE}: all ${count} expected lines present")
