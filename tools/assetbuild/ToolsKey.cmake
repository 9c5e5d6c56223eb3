# Writes OUT: what the asset tools' outputs depend on besides their own inputs, one line each,
# the hash of every source file (SOURCES, under SOURCE_ROOT) and every library (LIBRARIES) they are
# built from, and the compiler (COMPILER). A change to any of them changes every step's cache key.
#
#   cmake -DOUT=FILE -DSOURCE_ROOT=DIR "-DSOURCES=a;b" "-DLIBRARIES=x;y" "-DCOMPILER=..." -P ToolsKey.cmake
set(lines "compiler ${COMPILER}\n")
foreach(source IN LISTS SOURCES)
  file(SHA256 ${source} hash)
  file(RELATIVE_PATH name ${SOURCE_ROOT} ${source})
  string(APPEND lines "${hash} ${name}\n")
endforeach()
foreach(library IN LISTS LIBRARIES)
  # Linker flags and bare names (-lm) name no file; the C library and its kin come with the compiler.
  if(NOT IS_ABSOLUTE "${library}" OR NOT EXISTS "${library}")
    continue()
  endif()
  file(REAL_PATH ${library} real)
  file(SHA256 ${real} hash)
  get_filename_component(name ${real} NAME)
  string(APPEND lines "${hash} ${name}\n")
endforeach()
file(WRITE ${OUT} "${lines}")
