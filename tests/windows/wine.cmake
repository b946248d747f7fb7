# The Wine session that every Windows test shares, and the way a test joins it.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "No Wine found: the Windows build cannot be tested here "
                      "(Debian: wine wine64)")
endif()

set(VESK42_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
add_test(NAME wine_session_start
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-session start ${VESK42_WINE_PREFIX}
                 $<TARGET_FILE:keep_desktop>)
add_test(NAME wine_session_stop
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-session stop ${VESK42_WINE_PREFIX})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

# Wine with the address layout fixed (see wine-start).
set(VESK42_WINE_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/wine-start)
set(VESK42_WINE_ENVIRONMENT
    "WINEPREFIX=${VESK42_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# A unit test program built for Windows: each of its tests a test of its own, run under Wine in
# the session, so that one skipped there shows as skipped. The tests are listed when CTest starts.
function(vesk42_add_wine_unit_test target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-run ${VESK42_WINE_PREFIX})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                       PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
