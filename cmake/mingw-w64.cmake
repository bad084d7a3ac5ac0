# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads variant, which
# std::thread needs), its libraries looked for only in the MinGW root and PATCHWELL_WINDOWS_DEPS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(PKG_CONFIG_EXECUTABLE x86_64-w64-mingw32-pkg-config CACHE FILEPATH "")

set(PATCHWELL_WINDOWS_DEPS "" CACHE PATH "Where the Windows builds of the libraries are installed")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PATCHWELL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Passed on to the builds try_compile makes, which otherwise would not see the libraries.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PATCHWELL_WINDOWS_DEPS)

# One executable with nothing beside it: no MinGW runtime DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run under Wine, tests included.
find_program(PATCHWELL_WINE NAMES wine wine64)
if(PATCHWELL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PATCHWELL_WINE})
endif()
