# Cross-compiles for 32-bit Windows with mingw-w64: PE32 images, the product's build.
set(SETUP_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
