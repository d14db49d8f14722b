# Cross build for 64-bit Arm Linux with Debian's cross compiler, tests run
# under user-mode emulation:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 && ctest --test-dir build-aarch64
# Needs the Debian packages g++-aarch64-linux-gnu, binutils-aarch64-linux-gnu,
# libc6-dev-arm64-cross, qemu-user and googletest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TOLVANE_CROSS_TRIPLE aarch64-linux-gnu)
set(TOLVANE_CROSS_ROOT /usr/${TOLVANE_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${TOLVANE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TOLVANE_CROSS_TRIPLE}-g++)

# Libraries, headers and CMake packages come only from the target's tree, so
# the host's x86-64 GoogleTest package is never picked up (the tests then build
# GoogleTest from its sources); programs are the host's.
set(CMAKE_FIND_ROOT_PATH ${TOLVANE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every cross-built test program through the emulator, which finds
# the target's dynamic loader and libraries under the cross root.
find_program(TOLVANE_QEMU_AARCH64 qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(NOT TOLVANE_QEMU_AARCH64)
  set(TOLVANE_QEMU_AARCH64 qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_QEMU_AARCH64} -L ${TOLVANE_CROSS_ROOT})
