# cmake -DLIBRARY=<file> -DNM=<nm> -DBOUND=<n> -P BmCheckExports.cmake
# Fails when the shipped app library exports more than BOUND symbols: a
# version script that stopped applying (or a pattern that grew to match much
# of the library) shows here, at build time.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n" lines "\n${symbols}")
list(LENGTH lines count)
math(EXPR count "${count} - 1")
if(count GREATER BOUND)
  message(FATAL_ERROR "${LIBRARY} exports ${count} symbols, more than ${BOUND}: "
    "see cmake/brenmoor_app.exports")
endif()
