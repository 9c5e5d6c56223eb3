# Debian's arm-linux-gnueabihf cross compilers. The game's C libraries come from tools/c-libs.sh through
# PKG_CONFIG_LIBDIR; what else the target links (EGL, GLES) is unpacked from Debian's arm packages
# into the sysroot MC_SYSROOT names (tools/arm-sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# try_compile reads this file again: it needs the sysroot passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MC_SYSROOT)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf ${MC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
