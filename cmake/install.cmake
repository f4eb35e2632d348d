# What `cmake --install` puts in place: both libraries and the header, a CMake
# package and pkg-config files for them, the programs and their manual pages.
include(CMakePackageConfigHelpers)

# GNU coreutils has a `factor` of its own, which a default install must not
# shadow on the PATH.
option(KORVEX_PLAIN_FACTOR_NAME
  "Install the factoring program as plain 'factor' instead of 'korvex-factor'" OFF)
if(KORVEX_PLAIN_FACTOR_NAME)
  set(KORVEX_FACTOR_NAME factor)
else()
  set(KORVEX_FACTOR_NAME korvex-factor)
endif()

set(KORVEX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvex)
install(TARGETS korvex16 korvex32 EXPORT korvexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES lib/include/korvex.h lib/include/korvex.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT korvexTargets NAMESPACE korvex:: DESTINATION ${KORVEX_PACKAGE_DIR})
configure_package_config_file(cmake/korvexConfig.cmake.in ${PROJECT_BINARY_DIR}/korvexConfig.cmake
  INSTALL_DESTINATION ${KORVEX_PACKAGE_DIR})
# Interfaces still move between minor versions before 1.0.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/korvexConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/korvexConfig.cmake ${PROJECT_BINARY_DIR}/korvexConfigVersion.cmake
  DESTINATION ${KORVEX_PACKAGE_DIR})

# The .pc files find the prefix from their own place, so that they stay right
# for `cmake --install --prefix` and for a moved install tree.
file(RELATIVE_PATH KORVEX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" KORVEX_PC_TO_PREFIX "${KORVEX_PC_TO_PREFIX}")
foreach(bits 16 32)
  configure_file(cmake/korvex.pc.in ${PROJECT_BINARY_DIR}/korvex${bits}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/korvex${bits}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# Each program that is part of this build, under its installed name, with its
# manual page (the factoring program's page takes the installed name).
foreach(program factor enrol fraccalc)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(installed_name ${program})
  if(program STREQUAL "factor")
    set(installed_name ${KORVEX_FACTOR_NAME})
  endif()
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${installed_name})
  configure_file(man/${program}.1.in ${PROJECT_BINARY_DIR}/man/${installed_name}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${installed_name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# CMake keeps no uninstall of its own: remove what the last install wrote.
if(NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing the files listed in install_manifest.txt")
endif()
