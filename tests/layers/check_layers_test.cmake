# The layer check over small trees: a clean tree passes, and one planted include in each forbidden
# direction, or one circle of includes, fails it and is named in what it says.
# Run as: cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# A tree where every layer includes sideways and downwards, in both include forms.
function(write_clean_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/corvel/core/a/base.h" "#pragma once\n#include <QString>\n")
  file(WRITE "${root}/corvel/core/a/base.cpp" "#include \"corvel/core/a/base.h\"\n#include \"corvel/core/b/other.h\"\n")
  file(WRITE "${root}/corvel/core/b/other.h" "#pragma once\n")
  file(WRITE "${root}/corvel/shared/models/model.h" "#pragma once\n#include \"corvel/core/a/base.h\"\n")
  file(WRITE "${root}/corvel/shared/models/model.cpp" "#include \"corvel/shared/models/model.h\"\n")
  file(WRITE "${root}/corvel/features/one/data/repo.h"
    "#pragma once\n#include <corvel/shared/models/model.h>\n#include \"corvel/features/two/domain/uses.h\"\n")
  file(WRITE "${root}/corvel/features/two/domain/uses.h" "#pragma once\n#include \"corvel/core/a/base.h\"\n")
  file(WRITE "${root}/corvel/features/two/domain/uses.cpp"
    "#include \"corvel/features/two/domain/uses.h\"\n// #include \"corvel/app/app.h\" is only a comment\n")
  file(WRITE "${root}/corvel/app/app.h" "#pragma once\n#include \"corvel/features/one/data/repo.h\"\n")
  file(WRITE "${root}/corvel/app/app.cpp"
    "#include \"corvel/app/app.h\"\n#include \"corvel/shared/models/model.h\"\n#include \"corvel/core/b/other.h\"\n")
  file(WRITE "${root}/corvel/main.cpp" "#include \"corvel/app/app.h\"\n")
endfunction()

# Runs the check over root; passes "0" or the check's output through the named variable.
function(run_check root out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
    RESULT_VARIABLE code OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(code EQUAL 0)
    set(${out} "0" PARENT_SCOPE)
  else()
    set(${out} "${said}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_pass name root)
  run_check("${root}" said)
  if(NOT said STREQUAL "0")
    set(failures "${failures}\n${name}: expected to pass, the check said:\n${said}" PARENT_SCOPE)
  endif()
endfunction()

# Fails unless the check fails and says every one of the given texts.
function(expect_fail name root)
  run_check("${root}" said)
  if(said STREQUAL "0")
    set(failures "${failures}\n${name}: expected to fail, the check passed" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${said}")
  foreach(text IN LISTS ARGN)
    string(FIND "${flat}" "${text}" at)
    if(at LESS 0)
      set(failures "${failures}\n${name}: the check failed without naming '${text}':\n${said}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(root "${WORK}/clean")
write_clean_tree("${root}")
expect_pass("clean tree" "${root}")

# file that includes | header it includes | layer names the check gives them
set(planted
  "corvel/core/a/base.cpp|corvel/shared/models/model.h|(core) includes corvel/shared/models/model.h (shared)"
  "corvel/core/b/other.h|corvel/features/two/domain/uses.h|(core) includes corvel/features/two/domain/uses.h (features)"
  "corvel/core/a/base.h|corvel/app/app.h|(core) includes corvel/app/app.h (app)"
  "corvel/shared/models/model.cpp|corvel/features/one/data/repo.h|(shared) includes corvel/features/one/data/repo.h (features)"
  "corvel/shared/models/model.h|corvel/app/app.h|(shared) includes corvel/app/app.h (app)"
  "corvel/features/two/domain/uses.cpp|corvel/app/app.h|(features) includes corvel/app/app.h (app)")
set(n 0)
foreach(row IN LISTS planted)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 from)
  list(GET row 1 to)
  list(GET row 2 said)
  math(EXPR n "${n} + 1")
  set(root "${WORK}/planted${n}")
  write_clean_tree("${root}")
  file(APPEND "${root}/${from}" "#include \"${to}\"\n")
  expect_fail("${from} -> ${to}" "${root}" "${from} ${said}")
  # The same include in angle brackets and indented after the hash.
  write_clean_tree("${root}")
  file(APPEND "${root}/${from}" "  #  include <${to}>\n")
  expect_fail("${from} -> <${to}>" "${root}" "${from} ${said}")
endforeach()

# Two units that include each other through their sources alone: neither header names the other.
set(root "${WORK}/circle_of_sources")
write_clean_tree("${root}")
file(APPEND "${root}/corvel/core/a/base.cpp" "#include \"corvel/core/b/other.h\"\n")
file(WRITE "${root}/corvel/core/b/other.cpp" "#include \"corvel/core/b/other.h\"\n#include \"corvel/core/a/base.h\"\n")
expect_fail("circle of sources" "${root}" "circle" "corvel/core/a/base -> corvel/core/b/other -> corvel/core/a/base")

# A longer circle of headers inside one feature.
set(root "${WORK}/circle_of_headers")
write_clean_tree("${root}")
file(WRITE "${root}/corvel/features/one/data/x.h" "#pragma once\n#include \"corvel/features/one/data/y.h\"\n")
file(WRITE "${root}/corvel/features/one/data/y.h" "#pragma once\n#include \"corvel/features/one/data/z.h\"\n")
file(WRITE "${root}/corvel/features/one/data/z.h" "#pragma once\n#include \"corvel/features/one/data/x.h\"\n")
expect_fail("circle of headers" "${root}" "circle"
  "corvel/features/one/data/x -> corvel/features/one/data/y -> corvel/features/one/data/z -> corvel/features/one/data/x")

# Units that only lead into a circle, or hang off it, are not named as part of it.
file(WRITE "${root}/corvel/features/one/data/before.h" "#pragma once\n#include \"corvel/features/one/data/x.h\"\n")
file(WRITE "${root}/corvel/features/one/data/after.h" "#pragma once\n")
file(APPEND "${root}/corvel/features/one/data/y.h" "#include \"corvel/features/one/data/after.h\"\n")
run_check("${root}" said)
if(said MATCHES "one/data/(before|after)")
  set(failures "${failures}\ncircle with tails: a unit off the circle is named:\n${said}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
