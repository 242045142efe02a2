# The Windows tests: one GoogleTest program, cross-built like the runner and
# run under wine through a session (display and prefix) that a CTest fixture
# starts once and ends after the last test. Included from the folder above.

# GoogleTest from Debian's source package, built with the cross compiler.
set(PELLWICK_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
if(NOT EXISTS ${PELLWICK_GTEST_SOURCE}/src/gtest-all.cc)
  message(WARNING "No GoogleTest sources at ${PELLWICK_GTEST_SOURCE}: the Windows tests are not built")
  return()
endif()
add_library(pellwick_gtest STATIC ${PELLWICK_GTEST_SOURCE}/src/gtest-all.cc ${PELLWICK_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(pellwick_gtest SYSTEM PUBLIC ${PELLWICK_GTEST_SOURCE}/include
                           PRIVATE ${PELLWICK_GTEST_SOURCE})

set(PELLWICK_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
set(PELLWICK_TEST_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# Every test program runs under wine in the session.
set(CMAKE_CROSSCOMPILING_EMULATOR sh;${PELLWICK_TEST_SCRIPTS}/wine_run.sh;${PELLWICK_WINE_SESSION})

add_executable(pellwick_windows_tests
  tests/app_window_test.cpp
  tests/launch_arguments_test.cpp
  tests/program_test.cpp
  tests/resources_test.cpp
  tests/test_support.cpp
  tests/theme_test.cpp)
target_link_libraries(pellwick_windows_tests PRIVATE pellwick_runner pellwick_gtest version)
# The tests start the program and load the stand-ins from their own folder.
add_dependencies(pellwick_windows_tests pellwick tamvoria_engine)
foreach(plugin IN LISTS PELLWICK_PLUGINS)
  add_dependencies(pellwick_windows_tests ${plugin}_plugin)
endforeach()

add_test(NAME pellwick_windows_session_start
         COMMAND sh ${PELLWICK_TEST_SCRIPTS}/wine_session.sh start ${PELLWICK_WINE_SESSION})
set_tests_properties(pellwick_windows_session_start PROPERTIES FIXTURES_SETUP pellwick_wine TIMEOUT 180)
add_test(NAME pellwick_windows_session_stop
         COMMAND sh ${PELLWICK_TEST_SCRIPTS}/wine_session.sh stop ${PELLWICK_WINE_SESSION})
set_tests_properties(pellwick_windows_session_stop PROPERTIES FIXTURES_CLEANUP pellwick_wine TIMEOUT 60)

# One CTest entry per group, so the groups run side by side in one session.
set(PELLWICK_TEST_GROUPS
  start "LaunchArguments*:Console*:EngineProject*:DpiScale*"
  window "AppWindowTest*"
  theme "ThemeTest*"
  program "ProgramTest*"
  resources "Resources*")
while(PELLWICK_TEST_GROUPS)
  list(POP_FRONT PELLWICK_TEST_GROUPS group filter)
  add_test(NAME pellwick_windows_${group} COMMAND pellwick_windows_tests --gtest_filter=${filter}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(pellwick_windows_${group} PROPERTIES FIXTURES_REQUIRED pellwick_wine TIMEOUT 180)
endwhile()
