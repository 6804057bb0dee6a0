# Unit tests: GoogleTest executables. On Linux they run directly; in the Windows build they are
# cross-compiled against a GoogleTest built from Debian's sources and run under Wine, inside the
# "wine" test fixture (a private prefix of the build's architecture and an Xvfb display that
# tests/wine/wine-session.sh starts and stops).
include(CTest)

if(SETUP_TARGET_WINDOWS)
  set(SETUP_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${SETUP_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Our port customisation (mingw's win32 threads have no std::mutex), ahead of GoogleTest's.
  foreach(gtest_target gtest gtest_main)
    target_include_directories(${gtest_target} BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
  endforeach()
  set(SETUP_GTEST_LIBS gtest gtest_main)
  set(SETUP_WINE_SESSION "${PROJECT_SOURCE_DIR}/tests/wine/wine-session.sh")
  set(SETUP_WINE_STATE "${CMAKE_BINARY_DIR}/wine-session")
  # A 64-bit build runs its programs in a 64-bit prefix (wine64), a 32-bit one in a 32-bit one.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SETUP_WINE_ARCH win64)
  else()
    set(SETUP_WINE_ARCH win32)
  endif()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(SETUP_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()

# setup_add_test(NAME SOURCES src... [LIBS lib...] [HOST_ONLY] [WITHOUT_PROFILE])
#   Builds one GoogleTest program. HOST_ONLY tests are left out of the Windows build; all
#   others run under Wine there too, so both backends are proved to answer alike. Tests link
#   the build's profile start values unless WITHOUT_PROFILE says that their LIBS need none
#   (the codec's tests, which link the codec alone). The fuzz build makes none of them.
function(setup_add_test name)
  cmake_parse_arguments(T "HOST_ONLY;WITHOUT_PROFILE" "" "SOURCES;LIBS" ${ARGN})
  if(SETUP_FUZZ OR (SETUP_TARGET_WINDOWS AND T_HOST_ONLY))
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_WITHOUT_PROFILE)
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${SETUP_GTEST_LIBS})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} setup_build_profile ${SETUP_GTEST_LIBS})
  endif()
  if(SETUP_TARGET_WINDOWS)
    target_link_options(${name} PRIVATE -mconsole)
    add_test(NAME ${name}
             COMMAND ${SETUP_WINE_SESSION} run ${SETUP_WINE_STATE} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
  else()
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()
