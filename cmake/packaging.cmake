# Installation and packages: a .deb on Linux, a .zip with vesk42.exe on Windows.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS vesk42 RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS vesk42 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/vesk42.1.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/doc/vesk42.1 > ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/vesk42.1 VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME vesk42)
set(CPACK_PACKAGE_VENDOR "vesk42 project")
set(CPACK_PACKAGE_CONTACT "vesk42 project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
