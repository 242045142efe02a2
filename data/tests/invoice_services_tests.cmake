# Tests of the invoice life cycle and sale pricing; included by data/tests/CMakeLists.txt.
set(TAMVORIA_INVOICE_SERVICES_TESTS
  invoice_repository_test.cpp
  invoice_sales_test.cpp
  invoice_purchases_test.cpp
  invoice_payments_test.cpp
  invoice_returns_test.cpp
  invoice_correction_test.cpp
  day_figures_test.cpp
  pricing_test.cpp
  posting_kept_reads_test.cpp
)
