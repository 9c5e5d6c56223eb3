# The browser build (emscripten), made by tools/build-web.sh. The C libraries come from
# tools/c-libs.sh (web) through PKG_CONFIG_LIBDIR, so the modules' pkg_check_modules find them as
# they find the system's in a native build.
set(MC_TESTS OFF)
set(MC_BENCH OFF)

include(${CMAKE_CURRENT_LIST_DIR}/HeaderPackages.cmake)

# pkg_check_modules finds each library in the folder its .pc names, which lies outside
# emscripten's sysroot; it searches no default folder, so nothing native is found this way.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
