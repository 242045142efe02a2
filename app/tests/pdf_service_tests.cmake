# Tests of the PDF documents and their delivery; they read files back with
# poppler-utils (pdftotext, pdffonts, pdfinfo).
set(QUORVANE_PDF_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pdf_layout_test.cpp
)
