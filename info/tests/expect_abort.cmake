# cmake -DPROGRAM=... -DMESSAGE=... -P expect_abort.cmake
# Passes when the program stops abnormally and says MESSAGE on the way.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
if(status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended normally; it should have stopped")
endif()
string(FIND "${said}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} stopped (${status}) without saying \"${MESSAGE}\":\n${said}")
endif()
message(STATUS "stopped as it should (${status})")
