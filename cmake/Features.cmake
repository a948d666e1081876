# The optional features: each is built where its library is found, and the
# summary at the end of the configure lists what was found and what not.
# CORVENNA_REQUIRE_ALL (the package build) makes every one required, so a
# package cannot lose one unseen.
include(FeatureSummary)
option(CORVENNA_REQUIRE_ALL "Fail the configure where an optional feature's library is missing" OFF)
if(CORVENNA_REQUIRE_ALL)
    set(CORVENNA_FEATURE_TYPE REQUIRED)
else()
    set(CORVENNA_FEATURE_TYPE OPTIONAL)
endif()

# corvenna_find_feature(PACKAGE PURPOSE [find_package arguments...])
# Finds PACKAGE (sets PACKAGE_FOUND) as an optional or, with
# CORVENNA_REQUIRE_ALL, a required package, and lists the feature it gives.
macro(corvenna_find_feature package purpose)
    find_package(${package} ${ARGN})
    set_package_properties(${package} PROPERTIES TYPE ${CORVENNA_FEATURE_TYPE})
    add_feature_info(${package} ${package}_FOUND "${purpose}")
endmacro()
