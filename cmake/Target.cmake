# The game for a target other than this machine's own build: Debian's cross compilers (with a
# sysroot of the target's packages, tools/arm-sysroot.sh), the NDK, or this machine's compiler for
# a library that carries its C libraries inside. The C libraries come from tools/c-libs.sh through
# PKG_CONFIG_LIBDIR; the pictures and sounds from a native build's resource root.
include(${CMAKE_CURRENT_LIST_DIR}/HeaderPackages.cmake)

# pkg_check_modules finds each library in the folder its .pc names, which lies outside the
# target's root; it searches no default folder, so nothing of this machine's is found this way.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)

# EGL and GLES without pkg-config: the NDK has no such files (its linker finds the platform's
# libraries by name), and a sysroot's would name this machine's folders.
add_library(mc_gl INTERFACE)
if(ANDROID)
  target_link_libraries(mc_gl INTERFACE GLESv2 EGL)
else()
  find_library(MC_EGL_LIBRARY EGL REQUIRED)
  find_library(MC_GLES_LIBRARY GLESv2 REQUIRED)
  find_path(MC_GL_INCLUDE GLES2/gl2.h REQUIRED)
  target_link_libraries(mc_gl INTERFACE ${MC_GLES_LIBRARY} ${MC_EGL_LIBRARY})
  target_include_directories(mc_gl SYSTEM INTERFACE ${MC_GL_INCLUDE})
endif()

if(MC_NATIVE_RESOURCES)
  file(CREATE_LINK ${MC_NATIVE_RESOURCES} ${CMAKE_BINARY_DIR}/resources SYMBOLIC)
endif()

if(CMAKE_CROSSCOMPILING AND NOT ANDROID)
  # The JNI headers are the same on every Linux processor: this machine's JDK's. The VM the tests
  # start is the sysroot's.
  find_program(MC_JAVAC javac REQUIRED)
  file(REAL_PATH "${MC_JAVAC}" _mc_javac)
  cmake_path(GET _mc_javac PARENT_PATH _mc_java_bin)
  cmake_path(GET _mc_java_bin PARENT_PATH _mc_jdk)
  set(JNI_INCLUDE_DIRS ${_mc_jdk}/include ${_mc_jdk}/include/linux)
  set(JNI_FOUND TRUE)
  file(GLOB _mc_jvm ${MC_SYSROOT}/usr/lib/jvm/java-*-openjdk-*/lib/server/libjvm.so)
  if(_mc_jvm)
    list(GET _mc_jvm 0 JAVA_JVM_LIBRARY)
    cmake_path(GET JAVA_JVM_LIBRARY PARENT_PATH _mc_jvm_dir)
  endif()
  # Tests and their discovery run under qemu with the sysroot's libraries; the JVM finds its own
  # only through the library path (qemu leaves statx out of its -L redirection).
  set(mc_qemu_arch ${CMAKE_SYSTEM_PROCESSOR})
  find_program(MC_QEMU qemu-${mc_qemu_arch} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MC_QEMU} -L ${MC_SYSROOT})
  if(_mc_jvm_dir)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=${_mc_jvm_dir})
  endif()
endif()
