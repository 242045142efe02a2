# Sources of the PDF documents: fonts and page theme, the layout engine and
# its painter, the seven documents, and delivery (preview, print, share, save).
set(QUORVANE_PDF_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/contact_statement_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_summary_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debts_report_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_action_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payslips_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_actions_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_logo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_notice_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_preview_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_shared_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pos_receipt_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_pdf_delivery_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_report_pdf.cpp
)
