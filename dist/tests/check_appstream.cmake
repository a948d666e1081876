# Validates an AppStream file at appstreamcli's strictest level and fails on
# every issue it reports but the allowed ones, naming each.
#   APPSTREAMCLI  the tool
#   FILE          the metainfo file
#   ALLOWED       tag|tag... that may be reported
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${APPSTREAMCLI} validate --pedantic --no-net --explain "${FILE}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "|" ";" allowed "${ALLOWED}")
# An issue line: severity letter, component id and line, then the tag.
string(REGEX MATCHALL "(^|\n)[EWIP]: [^\n]* [a-z0-9-]+( [^\n]*)?" lines "${output}")
set(failures "")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^\n?[EWIP]: [^ ]+ ([a-z0-9-]+)" _ "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST allowed)
        string(STRIP "${line}" line)
        string(APPEND failures "\n  ${line}")
    endif()
endforeach()
if(failures OR NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli finds fault with ${FILE} (exit ${result}):${failures}\n${output}")
endif()
list(LENGTH lines count)
message(STATUS "${FILE}: valid; ${count} allowed issue(s) reported")
