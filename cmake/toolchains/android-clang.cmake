# Android build without an NDK: Debian's clang 14, lld 14 and the libc++ 14
# headers against the Android C library's headers and symbol lists in
# ../shared/android (beside the repository):
#   cmake -S . -B build-android-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/android-clang.cmake \
#     -DANDROID_ABI=arm64-v8a -DANDROID_PLATFORM=21
# ANDROID_ABI is arm64-v8a (default) or x86_64, ANDROID_PLATFORM the minimum
# API level (default 21), both named as for the NDK's toolchain file;
# TOLVANE_ANDROID_ROOT names another copy of the headers and symbol lists.
# scripts/android_build.sh runs it for each ABI, or the NDK's file with --ndk.
# Needs the Debian packages clang-14, lld-14 and libc++-14-dev.
#
# CMake's own Android mode refuses to run without an NDK, so this says Linux
# and sets ANDROID itself: the project's Android branches are the same either
# way. The libraries are linked with -nostdlib against stub libraries made
# here from the symbol lists (Debian has no Android C runtime objects or
# compiler-rt builtins, and its own libc.so is a linker script).
set(CMAKE_SYSTEM_NAME Linux)
set(ANDROID ON)

if(NOT ANDROID_ABI)
  set(ANDROID_ABI arm64-v8a)
endif()
if(NOT ANDROID_PLATFORM)
  set(ANDROID_PLATFORM 21)
endif()
if(NOT TOLVANE_ANDROID_ROOT)
  get_filename_component(TOLVANE_ANDROID_ROOT "${CMAKE_CURRENT_LIST_DIR}/../../../shared/android" ABSOLUTE)
endif()
# try_compile reads this file again, with these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ANDROID_ABI ANDROID_PLATFORM TOLVANE_ANDROID_ROOT)

string(REGEX REPLACE "^android-" "" TOLVANE_ANDROID_API "${ANDROID_PLATFORM}")
if(ANDROID_ABI STREQUAL "arm64-v8a")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(TOLVANE_ANDROID_MAP_ARCH arm64)
elseif(ANDROID_ABI STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(TOLVANE_ANDROID_MAP_ARCH x86_64)
else()
  message(FATAL_ERROR "ANDROID_ABI ${ANDROID_ABI}: this toolchain builds arm64-v8a and x86_64")
endif()
set(CMAKE_ANDROID_ARCH_ABI ${ANDROID_ABI})
set(CMAKE_SYSTEM_VERSION ${TOLVANE_ANDROID_API})

set(TOLVANE_ANDROID_SYSROOT ${TOLVANE_ANDROID_ROOT}/sysroot)
if(NOT EXISTS ${TOLVANE_ANDROID_SYSROOT}/usr/include/android/log.h OR NOT EXISTS ${TOLVANE_ANDROID_ROOT}/maps/libc.map.txt)
  message(FATAL_ERROR "no Android headers and symbol lists in ${TOLVANE_ANDROID_ROOT}: "
    "put a copy of shared/ beside the repository or set TOLVANE_ANDROID_ROOT")
endif()

# Stop early, naming the package, when a part is missing. Clang finds lld in
# its own directory.
set(TOLVANE_LLVM_BIN /usr/lib/llvm-14/bin)
find_program(TOLVANE_ANDROID_CXX clang++ PATHS ${TOLVANE_LLVM_BIN} NO_DEFAULT_PATH)
if(NOT TOLVANE_ANDROID_CXX)
  message(FATAL_ERROR "no clang++ in ${TOLVANE_LLVM_BIN}: install clang-14")
endif()
if(NOT EXISTS ${TOLVANE_LLVM_BIN}/ld.lld)
  message(FATAL_ERROR "no ld.lld in ${TOLVANE_LLVM_BIN}: install lld-14")
endif()
set(TOLVANE_LIBCXX_INCLUDE /usr/lib/llvm-14/include/c++/v1)
if(NOT EXISTS ${TOLVANE_LIBCXX_INCLUDE}/cmath)
  message(FATAL_ERROR "no libc++ headers in ${TOLVANE_LIBCXX_INCLUDE}: install libc++-14-dev")
endif()

set(CMAKE_C_COMPILER ${TOLVANE_LLVM_BIN}/clang)
set(CMAKE_CXX_COMPILER ${TOLVANE_ANDROID_CXX})
set(TOLVANE_ANDROID_TARGET ${CMAKE_SYSTEM_PROCESSOR}-linux-android${TOLVANE_ANDROID_API})
set(CMAKE_C_COMPILER_TARGET ${TOLVANE_ANDROID_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${TOLVANE_ANDROID_TARGET})
set(CMAKE_SYSROOT ${TOLVANE_ANDROID_SYSROOT})

# The NDK's own compile flags; the C++ headers are libc++'s, as in the NDK.
set(_tolvane_ndk_flags "-DANDROID -fdata-sections -ffunction-sections -funwind-tables -fstack-protector-strong -no-canonical-prefixes -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${_tolvane_ndk_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_tolvane_ndk_flags} -nostdinc++ -isystem ${TOLVANE_LIBCXX_INCLUDE}")

# Configuration checks compile only: nothing here can be linked into a program
# that runs.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Stub libraries of the system libraries for this ABI and API level, in the
# build tree: libc, libm, libdl and liblog from their version scripts, and an
# empty libandroid (the library calls none of its functions). Remade when a
# version script or the reader changes.
set(TOLVANE_ANDROID_STUBS ${CMAKE_BINARY_DIR}/android-stubs)
get_property(_tolvane_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tolvane_in_try_compile)
  set(_reader ${CMAKE_CURRENT_LIST_DIR}/../android/map_symbols.awk)
  file(MAKE_DIRECTORY ${TOLVANE_ANDROID_STUBS})
  foreach(_lib c m dl log android)
    set(_map ${TOLVANE_ANDROID_ROOT}/maps/lib${_lib}.map.txt)
    set(_stub ${TOLVANE_ANDROID_STUBS}/lib${_lib}.so)
    set(_source ${TOLVANE_ANDROID_STUBS}/lib${_lib}.s)
    if(EXISTS ${_map})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_map} ${_reader})
      if(NOT ${_map} IS_NEWER_THAN ${_stub} AND NOT ${_reader} IS_NEWER_THAN ${_stub})
        continue()
      endif()
      execute_process(
        COMMAND awk -v arch=${TOLVANE_ANDROID_MAP_ARCH} -v api=${TOLVANE_ANDROID_API} -v stub=1 -f ${_reader} ${_map}
        OUTPUT_FILE ${_source} RESULT_VARIABLE _status)
    elseif(NOT EXISTS ${_stub})
      file(WRITE ${_source} "/* No symbol list: an empty library. */\n")
      set(_status 0)
    else()
      continue()
    endif()
    if(_status EQUAL 0)
      execute_process(
        COMMAND ${CMAKE_C_COMPILER} --target=${TOLVANE_ANDROID_TARGET} -fuse-ld=lld -nostdlib -shared
                -Wl,-soname,lib${_lib}.so -o ${_stub} ${_source}
        RESULT_VARIABLE _status)
    endif()
    if(NOT _status EQUAL 0)
      file(REMOVE ${_stub})
      message(FATAL_ERROR "could not make the stub library lib${_lib}.so from ${_map}")
    endif()
  endforeach()
endif()

# No C runtime objects and no compiler runtime: the stubs stand first on the
# search path and give the C library.
foreach(_kind SHARED MODULE EXE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -L${TOLVANE_ANDROID_STUBS} -Wl,--build-id=sha1 -Qunused-arguments")
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "-lc" CACHE STRING "Libraries linked into every C target")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lc" CACHE STRING "Libraries linked into every C++ target")
