# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads
# compilers, whose C++ library has std::thread). Everything is linked
# statically, so the programs need no DLLs beside them; the tests run under
# Wine through wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELLOMAR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELLOMAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLOMAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLOMAR_MINGW_TRIPLE}-windres)

# Libraries, headers and CMake packages come from the MinGW tree (zlib from
# libz-mingw-w64-dev) and from prefixes named on the command line (the
# GoogleTest that scripts/test-windows builds); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PELLOMAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test discovery and CTest start the programs through Wine, in a prefix of
# the build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine")
