# The Wine session that every Windows test shares, and the way a test joins it.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "No Wine found: the Windows build cannot be tested here "
                      "(Debian: wine wine64)")
endif()

set(VESK42_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
add_test(NAME wine_session_start
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-session start ${VESK42_WINE_PREFIX})
add_test(NAME wine_session_stop
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-session stop ${VESK42_WINE_PREFIX})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 VESK42_WINE_LAUNCHER)
set(VESK42_WINE_ENVIRONMENT
    "WINEPREFIX=${VESK42_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# Adds a test that runs inside the Wine session; a Windows program as COMMAND runs under Wine.
function(vesk42_add_wine_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
                                          ENVIRONMENT "${VESK42_WINE_ENVIRONMENT}")
endfunction()
