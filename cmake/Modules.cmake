# Adds every listed folder that exists and has a CMakeLists.txt; the game's own libraries (the
# engine's, the game's and the hosts') are compiled a folder at a time.
function(mc_add_module_dirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
      if(dir MATCHES "^(engine|game|host)(/|$)")
        get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
          mc_unity_by_folder(${target})
        endforeach()
      endif()
    endif()
  endforeach()
endfunction()

# A library's files compiled a few at a time, from one source folder each: every file of a module
# reads the same engine headers, and four trees compile them (sanitized, the page, the phone
# library for this machine and for arm64). Files of different folders (each stage's scene, with
# names of its own in its anonymous namespace) never share a unit.
set(MC_UNITY_FILES 8 CACHE STRING "Files of one folder compiled together in one unit")
function(mc_unity_by_folder target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
    endif()
    math(EXPR unit "${count_${folder}} / ${MC_UNITY_FILES}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${folder}_${unit})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The tests' own code: built with fewer checks than the code under test (CMakeLists.txt) and with
# GoogleTest and the JSON library precompiled once for all of them (tests/CMakeLists.txt).
set(MC_TEST_PCH_HEADERS <gtest/gtest.h> <nlohmann/json.hpp> <algorithm> <cmath> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <vector>)
set(MC_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one unit (0: all of a target's)")
function(mc_mark_test_code target)
  set_target_properties(${target} PROPERTIES MC_TEST_CODE ON)
  # A test file is mostly the headers it reaches and the templates GoogleTest and the JSON library
  # instantiate in it: compiled a few at a time, each test target reads and instantiates them once
  # per batch instead of once per file.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MC_TEST_UNITY_BATCH})
  # SDL's flags define it for the tests that reach SDL; defined for every test, one precompiled
  # header serves them all.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  # Some tests reach -pthread through their libraries; clang refuses a precompiled header made
  # without it, so every test has it.
  target_compile_options(${target} PRIVATE -pthread)
  # A library's position-independent code cannot use the executables' header.
  get_target_property(type ${target} TYPE)
  if(TARGET mc_test_pch AND type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "mc_test_pch")
    target_precompile_headers(${target} REUSE_FROM mc_test_pch)
  endif()
endfunction()

# mc_tree_paths(target NAME value ...): the folders and programs of this tree that a program
# names, as tests/support/TreePaths.h declares them, in a file written for it alone (values may be
# generator expressions). Only that file differs from clone to clone: a compile definition would
# make every file of the program differ, and miss the compiler cache.
function(mc_tree_paths target)
  get_property(count TARGET ${target} PROPERTY MC_TREE_PATH_FILES)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY MC_TREE_PATH_FILES ${count})
  set(definitions "")
  set(values ${ARGN})
  while(values)
    list(POP_FRONT values name value)
    string(APPEND definitions "const char* const ${name} = \"${value}\";\n")
  endwhile()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}-tree-paths-${count}.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "// Written by CMake for ${target}: this tree's folders and programs.
#include \"tests/support/TreePaths.h\"

namespace tree {
${definitions}}
")
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# mc_add_test(NAME target SOURCES ... LIBS ... [COST n]): one GoogleTest executable, each test its
# own CTest process. A fresh tree has no timings yet: CTest starts the tests of a higher COST first,
# so that the long ones do not run on alone at the end.
function(mc_add_test)
  cmake_parse_arguments(T "" "NAME;COST" "SOURCES;LIBS" ${ARGN})
  if(NOT MC_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  mc_mark_test_code(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  mc_tree_paths(${T_NAME} kSourceDir "${CMAKE_SOURCE_DIR}" kBuildDir "${CMAKE_BINARY_DIR}"
                kResourceRoot "${CMAKE_BINARY_DIR}/resources")
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Under qemu a JVM alone takes many minutes to start and play.
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 300 PROPERTIES COST ${T_COST} TIMEOUT 3600)
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES COST ${T_COST})
  endif()
endfunction()

# mc_add_bench(NAME target SOURCES ... LIBS ...)
function(mc_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT MC_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY MC_BENCH_TARGETS ${B_NAME})
endfunction()
