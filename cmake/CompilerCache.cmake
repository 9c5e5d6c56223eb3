# Where the build keeps what outlives a tree: $XDG_CACHE_HOME/meadow-clinic, or ~/.cache's.
if(DEFINED ENV{XDG_CACHE_HOME})
  set(MC_CACHE_HOME $ENV{XDG_CACHE_HOME}/meadow-clinic)
else()
  set(MC_CACHE_HOME $ENV{HOME}/.cache/meadow-clinic)
endif()

# Every fresh clone compiles the same sources with the same flags: ccache keeps the objects, keyed
# by the preprocessed source, the flags and the compiler, so a second clone, or another tree with
# the same compiler, takes them from there. Paths under the source root are hashed relative to it
# and the compiling folder is left out, so clones in different folders share entries (their line
# tables then name the folder of the clone that compiled first, which nothing reads). Empty for
# none.
set(MC_COMPILER_CACHE ${MC_CACHE_HOME}/compiles CACHE PATH
    "Where ccache keeps compiled objects for other trees and clones; empty for no cache")
find_program(MC_CCACHE ccache)
set(MC_COMPILER_CACHE_ON OFF)
if(MC_COMPILER_CACHE AND NOT MC_CCACHE)
  message(STATUS "No ccache: every compile runs")
elseif(MC_COMPILER_CACHE)
  # ccache fails every compile where it cannot write: such a cache is left out, with one line.
  execute_process(COMMAND sh -c "mkdir -p \"$1\" && test -w \"$1\"" sh ${MC_COMPILER_CACHE}
                  RESULT_VARIABLE mc_cache_unwritable OUTPUT_QUIET ERROR_QUIET)
  if(mc_cache_unwritable)
    message(WARNING "The compiler cache ${MC_COMPILER_CACHE} cannot be written: every compile runs")
  else()
    set(MC_COMPILER_CACHE_ON ON)
  endif()
endif()
if(MC_COMPILER_CACHE_ON)
  # __FILE__ (in every test assertion) must name no clone's folder: ccache hands the compiler
  # paths relative to the build folder, and the map takes the root off the sources that the
  # unity files include by their full paths. The map itself is left out of the key: what it
  # changes is in the preprocessed source ccache hashes.
  add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
  set(mc_launcher env CCACHE_DIR=${MC_COMPILER_CACHE} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=10G CCACHE_IGNOREOPTIONS=-fmacro-prefix-map=*
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${MC_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${mc_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${mc_launcher})
endif()
