# Install rules: the shared library and the estimator library, the public
# headers, a CMake package (find_package(Tolvane CONFIG) gives Tolvane::Tolvane
# and Tolvane::Estimator) and pkg-config files (tolvane, tolvane-estimator).
#
#   cmake --install build --prefix /opt/tolvane
#   cmake --install build --component Runtime      # the library alone
#
# Nothing else is installed: not the tests, the tools, nor the internal
# headers under math/, fusion/ and interface/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Projects that take this tree in with add_subdirectory link the same name
# as those that use the installed package.
add_library(Tolvane::Tolvane ALIAS Tolvane)
add_library(Tolvane::Estimator ALIAS tolvane_estimator)
set_target_properties(tolvane_estimator PROPERTIES EXPORT_NAME Estimator)

if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  set(_tolvane_top_level ON)
else()
  set(_tolvane_top_level OFF)
endif()
option(TOLVANE_INSTALL "Generate the install rules" ${_tolvane_top_level})
if(NOT TOLVANE_INSTALL)
  return()
endif()

set(TOLVANE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Tolvane")
set(_tolvane_gen "${PROJECT_BINARY_DIR}/tolvane-install")

install(TARGETS Tolvane tolvane_estimator EXPORT TolvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/tolvane"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development
  FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")

# CMake package. The targets file locates itself, so the installed tree can
# be moved as a whole.
install(EXPORT TolvaneTargets
  NAMESPACE Tolvane::
  DESTINATION ${TOLVANE_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/TolvaneConfig.cmake.in"
  "${_tolvane_gen}/TolvaneConfig.cmake"
  INSTALL_DESTINATION ${TOLVANE_CMAKE_DIR})
# Same major version is compatible; the check also refuses a package built
# for another pointer size.
write_basic_package_version_file(
  "${_tolvane_gen}/TolvaneConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${_tolvane_gen}/TolvaneConfig.cmake"
  "${_tolvane_gen}/TolvaneConfigVersion.cmake"
  DESTINATION ${TOLVANE_CMAKE_DIR} COMPONENT Development)

# pkg-config file. It is written at install time, so that the prefix in it is
# the one given to `cmake --install --prefix`, not the one configured.
# Relative directories are written under ${prefix}; absolute ones as given.
set(_tolvane_pc_libdir "${CMAKE_INSTALL_LIBDIR}")
if(NOT IS_ABSOLUTE "${_tolvane_pc_libdir}")
  set(_tolvane_pc_libdir "\${exec_prefix}/${_tolvane_pc_libdir}")
endif()
set(_tolvane_pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
if(NOT IS_ABSOLUTE "${_tolvane_pc_includedir}")
  set(_tolvane_pc_includedir "\${prefix}/${_tolvane_pc_includedir}")
endif()
foreach(_tolvane_pc tolvane tolvane-estimator)
  install(CODE "
    set(TOLVANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(TOLVANE_PC_LIBDIR [=[${_tolvane_pc_libdir}]=])
    set(TOLVANE_PC_INCLUDEDIR [=[${_tolvane_pc_includedir}]=])
    set(TOLVANE_PC_VERSION [=[${PROJECT_VERSION}]=])
    configure_file([=[${CMAKE_CURRENT_LIST_DIR}/${_tolvane_pc}.pc.in]=] [=[${_tolvane_gen}/${_tolvane_pc}.pc]=] @ONLY)
  " COMPONENT Development)
  install(FILES "${_tolvane_gen}/${_tolvane_pc}.pc"
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endforeach()
