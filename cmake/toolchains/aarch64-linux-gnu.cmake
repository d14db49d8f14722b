# Cross build for 64-bit Arm Linux with Debian's cross compiler, tests run
# under user-mode emulation:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 && ctest --test-dir build-aarch64
# Needs the Debian packages g++-aarch64-linux-gnu, binutils-aarch64-linux-gnu,
# libc6-dev-arm64-cross, qemu-user and googletest (the test suite builds
# GoogleTest from its sources in /usr/src/googletest).
#
# A consumer uses the same file. Libraries and packages are looked up only
# under the roots in CMAKE_FIND_ROOT_PATH: the cross root, plus whatever was
# given. Name an installed Arm tree as a root, or its package directly:
#   -DCMAKE_FIND_ROOT_PATH=<prefix>
#   -DTolvane_DIR=<prefix>/lib/cmake/Tolvane
# (CMAKE_PREFIX_PATH alone is not enough: its entries are looked up under the
# roots, as <root>/<prefix>.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TOLVANE_CROSS_TRIPLE aarch64-linux-gnu)
set(TOLVANE_CROSS_ROOT /usr/${TOLVANE_CROSS_TRIPLE})

# Stop early, naming the package, when a part of the cross setup is missing.
find_program(TOLVANE_CROSS_CXX ${TOLVANE_CROSS_TRIPLE}-g++)
if(NOT TOLVANE_CROSS_CXX)
  message(FATAL_ERROR "${TOLVANE_CROSS_TRIPLE}-g++ not found: install g++-aarch64-linux-gnu")
endif()
if(NOT EXISTS ${TOLVANE_CROSS_ROOT}/include/stdio.h)
  message(FATAL_ERROR "no Arm C library under ${TOLVANE_CROSS_ROOT}: install libc6-dev-arm64-cross")
endif()
set(CMAKE_C_COMPILER ${TOLVANE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TOLVANE_CROSS_CXX})

# Libraries, headers and CMake packages come only from the target's trees, so
# the host's x86-64 GoogleTest package is never picked up (the tests then build
# GoogleTest from its sources); programs are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH ${TOLVANE_CROSS_ROOT})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every cross-built test program through the emulator, which finds
# the target's dynamic loader and libraries under the cross root.
find_program(TOLVANE_QEMU_AARCH64 qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(NOT TOLVANE_QEMU_AARCH64)
  message(WARNING "qemu-aarch64 not found: the cross-built tests cannot run here (install qemu-user)")
  set(TOLVANE_QEMU_AARCH64 qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_QEMU_AARCH64} -L ${TOLVANE_CROSS_ROOT})
