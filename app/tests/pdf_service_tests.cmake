# Tests of the PDF documents and their delivery; they read files back with
# poppler-utils (pdftotext, pdffonts, pdfinfo).
set(QUORVANE_PDF_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/contact_statement_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_decimals_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payslips_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_delivery_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_progress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_reading_order_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_theme_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_receipt_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_report_pdf_test.cpp
)
