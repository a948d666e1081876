# Stands in for a checking tool that is not installed.
message(FATAL_ERROR "${PROGRAM} is not installed, so this check cannot run: install the Debian package ${PACKAGE} (tools/test does), then configure again")
