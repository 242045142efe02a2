# Workbooks and the spreadsheet import: the workbook generators with their
# styles and saving (libxlsxwriter writes), reading xlsx (QuaZip and Qt's XML
# reader) and CSV, column recognition, the contacts, products and opening
# balances importers, the templates, and the import flow on screen.
#
# Reading uses minizip, not QuaZip: QuaZip exports its own copy of minizip's
# functions under the same names, so in one process with libxlsxwriter one of
# the two ends up calling the other's and crashes.
find_path(MINIZIP_INCLUDE_DIR minizip/unzip.h REQUIRED)
find_library(MINIZIP_LIBRARY minizip REQUIRED)
find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)

set(QUORVANE_SPREADSHEET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core/services/csv_sheet_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/excel_financial_statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/excel_operational_sheets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/excel_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_cell_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_contacts_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_import_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_import_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_import_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_opening_balances_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/spreadsheet_products_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/xlsx_package_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/xlsx_sheet_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/xlsx_workbook_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/import/chip_flow_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/import/import_progress_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/import/spreadsheet_import_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/import/spreadsheet_import_preview_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/snack_bar.cpp
)

target_sources(quorvane PRIVATE ${QUORVANE_SPREADSHEET_SOURCES})
target_include_directories(quorvane PRIVATE ${XLSXWRITER_INCLUDE_DIR} ${MINIZIP_INCLUDE_DIR})
target_link_libraries(quorvane PRIVATE ${XLSXWRITER_LIBRARY} ${MINIZIP_LIBRARY} Qt6::Concurrent)

include(${CMAKE_CURRENT_LIST_DIR}/bench/spreadsheet_bench.cmake)
