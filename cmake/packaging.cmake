# Installation and packages: a .deb on Linux, a .zip with vesk42.exe on Windows, both with their
# files dated by the last commit.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS vesk42 RUNTIME DESTINATION .)
  # Read in Notepad and the like: the README for Windows users, with Windows line ends. The
  # project's README.md, which opens with how to build on Debian, stays out of the zip.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt readme)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt CONTENT "${readme}"
       NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS vesk42 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Debian's way: compressed at the highest level, with no name or time in the gzip header.
  set(gzipped)
  foreach(source IN ITEMS doc/vesk42.1 packaging/debian/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND gzipped ${output})
  endforeach()
  add_custom_target(gzipped_docs ALL DEPENDS ${gzipped})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vesk42.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md packaging/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME vesk42)
set(CPACK_PACKAGE_VENDOR "vesk42 project")
set(CPACK_PACKAGE_CONTACT "vesk42 maintainers <maintainers@vesk42.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "vesk42 asks one respondent at the console for a name, the date and 42"
  "ratings from 0 to 3 of how much each statement applied over the last two"
  "weeks. It sums them into Depression, Stress and Anxiety scale scores, shows"
  "each score with its severity band, and saves the run to vesk42result.txt in"
  "the current directory, atomically and keeping what the owner of an earlier"
  "result file set on it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# Everything packed is dated by the last commit.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/date_staged_files.cmake)
include(CPack)
