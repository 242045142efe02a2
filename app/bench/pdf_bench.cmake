# Benchmarks of the PDF documents.
set(QUORVANE_PDF_BENCH
  ${CMAKE_CURRENT_LIST_DIR}/pdf_documents_bench.cpp
)
