# Fails when a file of the UI package includes a header of the application package. The UI
# package shares the project root as include path, so the compiler alone would not notice.
# Run as: cmake -DSOURCE_DIR=<project root> -DSTAMP=<file> -P check_ui_boundary.cmake
file(GLOB_RECURSE ui_files "${SOURCE_DIR}/desktop_workspace/*.h" "${SOURCE_DIR}/desktop_workspace/*.cpp")
set(offenders "")
foreach(f IN LISTS ui_files)
  file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]corvel/")
  if(hits)
    list(APPEND offenders "${f}: ${hits}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " report)
  message(FATAL_ERROR "desktop_workspace may not include the application package:\n  ${report}")
endif()
file(TOUCH "${STAMP}")
