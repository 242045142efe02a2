# Included by the Linux build: cross-builds the Windows program in its own
# build folder (build/windows-runner, the one `make windows-runner` uses) and
# lets CTest run its tests under wine with the others. Nothing of the Linux
# build depends on it; without MinGW-w64, wine or Xvfb it is left out.
option(TAMVORIA_WINDOWS_RUNNER "Cross-build the Windows program and test it under wine" ON)
find_program(TAMVORIA_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TAMVORIA_WINE wine)
find_program(TAMVORIA_XVFB Xvfb)
if(NOT TAMVORIA_WINDOWS_RUNNER)
  return()
endif()
if(NOT TAMVORIA_MINGW_CXX OR NOT TAMVORIA_WINE OR NOT TAMVORIA_XVFB)
  message(STATUS "Windows program not built: needs x86_64-w64-mingw32-g++-posix, wine and Xvfb "
                 "(scripts/install-deps.sh installs them)")
  return()
endif()

include(ExternalProject)
set(TAMVORIA_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows-runner)
# A few jobs only: the cross-build runs beside the Linux one.
set(TAMVORIA_WINDOWS_JOBS 2 CACHE STRING "Parallel jobs of the Windows cross-build")
ExternalProject_Add(pellwick_windows
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${TAMVORIA_WINDOWS_BUILD}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw64.cmake -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${TAMVORIA_WINDOWS_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# CTest reads the cross-build's tests (all declared in its top folder) once it exists.
set(TAMVORIA_WINDOWS_TESTS ${CMAKE_CURRENT_BINARY_DIR}/windows_tests.cmake)
file(WRITE ${TAMVORIA_WINDOWS_TESTS}
  "if(EXISTS \"${TAMVORIA_WINDOWS_BUILD}/CTestTestfile.cmake\")\n"
  "  include(\"${TAMVORIA_WINDOWS_BUILD}/CTestTestfile.cmake\")\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${TAMVORIA_WINDOWS_TESTS})
