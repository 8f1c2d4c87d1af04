# With Ninja, CMake's moc step learns its headers from the previous run, so a
# header added later (found by the CONFIGURE_DEPENDS globs) would never reach
# moc. When the set of headers of a target changes, drop the target's autogen
# timestamp so the step runs again.
function(bm_rerun_autogen_on_new_headers target)
  set(headers ${ARGN})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  list(SORT headers)
  string(JOIN "\n" now ${headers})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.txt)
  set(before "")
  if(EXISTS ${list_file})
    file(READ ${list_file} before)
  endif()
  if(NOT now STREQUAL before)
    file(WRITE ${list_file} "${now}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
