# Build-speed settings shared by every target of the project.
#
# Two things make the build slow: every source parses the same large headers (Qt Widgets, the JSON
# library, QCoro, GoogleTest), and a fresh clone used to recompile everything. Sources are therefore
# compiled in unity batches (one batch per folder, split when a folder grows large), and the compiler
# cache is set up so that a clone in another folder reuses the objects of an earlier build.

option(CORVEL_UNITY_BUILD "Compile sources in unity batches, one batch per folder" ON)
set(CORVEL_UNITY_BATCH_SIZE 12 CACHE STRING "Most sources in one unity batch")
option(CORVEL_USE_CCACHE "Use ccache when it is installed" ON)
option(CORVEL_FAST_LINKER "Link with lld when it is installed" ON)

# --- Compiler cache --------------------------------------------------------------------------------
# The settings travel with the command line (through env), not with a user's ccache.conf:
#  - base_dir + no hashed working directory: absolute paths below the project root are rewritten to
#    relative ones, so the same source in two clones hashes the same;
#  - ignored options: Qt Test adds the absolute test folders as macro values; no test uses them;
#  - sloppiness: file times and __TIME__/__DATE__ must not defeat hits in a fresh checkout.
find_program(CORVEL_CCACHE ccache)
find_program(CORVEL_ENV env)
if(CORVEL_USE_CCACHE AND CORVEL_CCACHE AND CORVEL_ENV)
  set(CORVEL_COMPILER_LAUNCHER
    "${CORVEL_ENV}"
    "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
    "CCACHE_NOHASHDIR=1"
    "CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,locale"
    "CCACHE_IGNOREOPTIONS=-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"
    "CCACHE_STATSLOG=${PROJECT_BINARY_DIR}/ccache-stats.log"
    "${CORVEL_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CORVEL_COMPILER_LAUNCHER}")
endif()

# Debug information and file names in objects must not carry the clone's folder either.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" -pipe)
# In a unity batch every source but the batch file counts as a header to GCC, so a class that holds a
# type of its own file's anonymous namespace draws a warning that means nothing here.
if(CORVEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# --- Linker -----------------------------------------------------------------------------------------
if(CORVEL_FAST_LINKER)
  find_program(CORVEL_LLD ld.lld)
  if(CORVEL_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# --- Unity batches ----------------------------------------------------------------------------------
# Batches follow folders, so adding a file only rebuilds its own folder's batch. File-local helpers of
# two sources in one folder share a translation unit: give them distinct names, or list the file in
# the target's CORVEL_UNITY_EXCLUDE property to compile it alone.
function(corvel_unity target)
  # With Ninja, moc's step depends only on the headers it scanned last time, so a header that a merge
  # or a new glob brings in was never moc'ed in an existing build folder. CMake rewrites this file
  # whenever the source list changes: depending on it reruns the (incremental) scan.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_property(TARGET ${target} APPEND PROPERTY
    AUTOGEN_TARGET_DEPENDS "${binary_dir}/CMakeFiles/${target}_autogen.dir/AutogenInfo.json")
  if(NOT CORVEL_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(excluded ${target} CORVEL_UNITY_EXCLUDE)
  set(by_folder "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(abs "${src}" ABSOLUTE)
    if(excluded AND abs IN_LIST excluded)
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(dir "${abs}" DIRECTORY)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    string(MAKE_C_IDENTIFIER "${rel}" key)
    list(APPEND by_folder "${key}")
    set(folder_${key} ${folder_${key}} "${src}")
  endforeach()
  list(REMOVE_DUPLICATES by_folder)
  foreach(key IN LISTS by_folder)
    set(files ${folder_${key}})
    list(SORT files)
    set(index 0)
    foreach(src IN LISTS files)
      math(EXPR chunk "${index} / ${CORVEL_UNITY_BATCH_SIZE}")
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${chunk}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# --- Build types ------------------------------------------------------------------------------------
# "Dev" is what scripts/build, scripts/test and scripts/run use: no optimisation and line tables only,
# which costs a third of the compile time of an optimised build with full debug information. The
# product's release build stays RelWithDebInfo.
set(CMAKE_CXX_FLAGS_DEV "-O0 -g1" CACHE STRING "Compiler flags of the Dev build type")
set(CMAKE_EXE_LINKER_FLAGS_DEV "" CACHE STRING "Linker flags of the Dev build type")
set(CMAKE_SHARED_LINKER_FLAGS_DEV "" CACHE STRING "Shared-library linker flags of the Dev build type")
mark_as_advanced(CMAKE_CXX_FLAGS_DEV CMAKE_EXE_LINKER_FLAGS_DEV CMAKE_SHARED_LINKER_FLAGS_DEV)
