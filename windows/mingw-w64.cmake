# Cross-building for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, whose C++
# library has std::thread). The game and the libraries it links are built with this file:
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake ...
#
# Libraries are found in mingw-w64's own tree (zlib, the Windows import libraries) and in
# RUBBLERUN_WINDOWS_PREFIX, where windows/build-libraries installs the ones it builds; programs
# (the code generators, makensis) are the machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTarget x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTarget}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTarget}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTarget}-windres)
set(CMAKE_AR ${mingwTarget}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingwTarget}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${mingwTarget}-strip CACHE FILEPATH "")

if(NOT RUBBLERUN_WINDOWS_PREFIX)
  get_filename_component(RUBBLERUN_WINDOWS_PREFIX
    ${CMAKE_CURRENT_LIST_DIR}/../build-windows/prefix ABSOLUTE)
endif()
# The compiler checks run in projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUBBLERUN_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${mingwTarget} ${RUBBLERUN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links statically: zlib too, whose import library sits beside the static one.
set(ZLIB_USE_STATIC_LIBS ON)

# Cross-built programs (the tests) run under Wine, with the settings in windows/wine-run, through
# windows/wine-test, which runs a test once more when Wine could not create its window.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test)
