# Cross-compiles setup.exe and the Windows-side tests for 32-bit Windows with MinGW-w64.
#
# CW_MINGW_THREADS picks the compiler's thread model. The program that ships is built with
# "win32": its runtime calls nothing newer than the Windows versions setup supports. The POSIX
# model's runtime (winpthread) imports functions of Windows Vista and later, so a program built
# with it does not even start on older Windows; the tests use it because GoogleTest and the
# tests need std::thread and std::mutex.
if(NOT DEFINED CW_MINGW_THREADS)
  set(CW_MINGW_THREADS posix)
endif()
set(CW_MINGW_THREADS ${CW_MINGW_THREADS} CACHE STRING "MinGW thread model: win32 (shipping) or posix (tests)")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${CW_MINGW_THREADS})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${CW_MINGW_THREADS})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Libraries Debian has no MinGW package of are built from its source packages into their own
# prefix (scripts/build-mingw-libs.sh).
set(CW_MINGW_DEPS /opt/cobaltwise/mingw-i686 CACHE PATH "Prefix of the MinGW libraries built by scripts/build-mingw-libs.sh")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${CW_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Windows tests run under Wine in the build tree's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
set(ZLIB_USE_STATIC_LIBS ON)
