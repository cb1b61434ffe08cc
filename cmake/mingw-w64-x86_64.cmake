# Cross build for 64-bit Windows with Debian's mingw-w64 compilers. The -posix variants carry
# std::thread and friends; everything is linked statically so that the programs run under wine
# (and on Windows) without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries built for Windows (see tools/windows-deps.sh) live in their own prefix; nothing of
# the build machine's own libraries may be found.
set(TRAMKEL_WINDOWS_PREFIX "" CACHE PATH "Prefix holding pugixml and GoogleTest built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${TRAMKEL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks there only. (Compiler checks read this file again without the prefix.)
if(TRAMKEL_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${TRAMKEL_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()

find_program(TRAMKEL_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAMKEL_WINE})
