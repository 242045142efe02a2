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
