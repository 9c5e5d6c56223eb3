# The browser build (emscripten), made by tools/build-web.sh. The C libraries come from
# tools/web-libs.sh through PKG_CONFIG_LIBDIR, so the modules' pkg_check_modules find them as
# they find the system's in a native build.
set(MC_TESTS OFF)
set(MC_BENCH OFF)

# nlohmann's headers are the system's, but its package would put /usr/include, the native C
# library's, on every include path: a package of our own offers only its folder, copied in.
set(mc_web_json ${CMAKE_BINARY_DIR}/nlohmann-json)
file(COPY /usr/include/nlohmann DESTINATION ${mc_web_json}/include)
file(WRITE ${mc_web_json}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${mc_web_json}/include)\n"
  "endif()\n")
file(WRITE ${mc_web_json}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${mc_web_json} CACHE PATH "" FORCE)

# pkg_check_modules finds each library in the folder its .pc names, which lies outside
# emscripten's sysroot; it searches no default folder, so nothing native is found this way.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
