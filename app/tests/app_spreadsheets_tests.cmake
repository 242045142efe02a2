# Tests of the workbooks and the spreadsheet import, on the application test
# binary; fixtures are built in the tests (minizip writes the xlsx packages),
# and written workbooks are cross-checked with openpyxl (tools/).
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/excel_workbooks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_import_flow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_import_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_reading_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_templates_test.cpp
)
target_include_directories(quorvane_tests PRIVATE ${MINIZIP_INCLUDE_DIR})
target_link_libraries(quorvane_tests PRIVATE ${MINIZIP_LIBRARY})
target_compile_definitions(quorvane_tests PRIVATE QUORVANE_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}")

# The fuzz target of the spreadsheet readers. By default a bounded mutation run
# that CTest starts for a few seconds; with TAMVORIA_LIBFUZZER (a clang build:
# CXX=clang++ cmake -DTAMVORIA_LIBFUZZER=ON ...) the libFuzzer entry instead,
# run by hand: ./app/tests/spreadsheet_reader_fuzz -max_total_time=600
option(TAMVORIA_LIBFUZZER "Build the spreadsheet reader fuzz target for libFuzzer (clang)" OFF)
add_executable(spreadsheet_reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_reader_fuzz.cpp)
target_include_directories(spreadsheet_reader_fuzz PRIVATE ${MINIZIP_INCLUDE_DIR})
target_link_libraries(spreadsheet_reader_fuzz PRIVATE quorvane ${MINIZIP_LIBRARY})
if(TAMVORIA_LIBFUZZER)
  target_compile_definitions(spreadsheet_reader_fuzz PRIVATE TAMVORIA_LIBFUZZER)
  target_compile_options(spreadsheet_reader_fuzz PRIVATE -fsanitize=fuzzer,address)
  target_link_options(spreadsheet_reader_fuzz PRIVATE -fsanitize=fuzzer,address)
else()
  add_test(NAME spreadsheet_reader_fuzz COMMAND spreadsheet_reader_fuzz --seconds 3)
  set_tests_properties(spreadsheet_reader_fuzz PROPERTIES TIMEOUT 60)
endif()
