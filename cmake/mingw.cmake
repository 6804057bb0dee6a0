# What both mingw-w64 toolchains share: the tools of the target triple
# ${SETUP_MINGW_PROCESSOR}-w64-mingw32, its sysroot, and static images, so that setup.exe is
# one file that needs no DLL of the compiler. Included by mingw-i686.cmake and
# mingw-x86_64.cmake after they set SETUP_MINGW_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${SETUP_MINGW_PROCESSOR})
set(triple ${SETUP_MINGW_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER   ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_RC_COMPILER  ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
