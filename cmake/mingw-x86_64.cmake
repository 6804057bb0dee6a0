# Cross-compiles for 64-bit Windows with mingw-w64: PE32+ images. The product is the 32-bit
# setup.exe (mingw-i686.cmake); this build runs the same backend, logic and tests as 64-bit
# programs under wine64, on hosts that run no 32-bit programs too.
set(SETUP_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
