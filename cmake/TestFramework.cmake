# GoogleTest for the test suite: the installed package, or else its sources as
# Debian ships them (cross builds use these, since the host's package is built
# for the host). Without either the library and tools still build and the
# tests are skipped. Sets TOLVANE_HAVE_GTEST.
set(TOLVANE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest sources, built when no GoogleTest package is found")

set(TOLVANE_HAVE_GTEST OFF)
find_package(GTest CONFIG QUIET)
if(GTest_FOUND)
  set(TOLVANE_HAVE_GTEST ON)
elseif(EXISTS "${TOLVANE_GTEST_SOURCE_DIR}/CMakeLists.txt")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TOLVANE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest 1.11 and later define the namespaced names themselves.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  set(TOLVANE_HAVE_GTEST ON)
else()
  message(STATUS "GoogleTest not found (no GTest package, no sources in "
    "${TOLVANE_GTEST_SOURCE_DIR}): the tests are skipped. Install the Debian "
    "packages libgtest-dev and googletest, or set TOLVANE_GTEST_SOURCE_DIR.")
endif()
