# nlohmann's headers are the machine's, but its package would put /usr/include, the native C
# library's, on every include path: a package of our own offers only its folder, copied in. For
# the builds whose C library is not the machine's (the web, other processors).
set(mc_own_json ${CMAKE_BINARY_DIR}/nlohmann-json)
file(COPY /usr/include/nlohmann DESTINATION ${mc_own_json}/include)
file(WRITE ${mc_own_json}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${mc_own_json}/include)\n"
  "endif()\n")
file(WRITE ${mc_own_json}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${mc_own_json} CACHE PATH "" FORCE)
