# Sources of the invoice life cycle (storage, sales, purchases, payments,
# returns, corrections) and sale pricing; included by data/CMakeLists.txt.
set(TAMVORIA_INVOICES_SOURCES
  src/repositories/invoice_repository.cpp
  src/repositories/invoice_repository_queries.cpp
  src/repositories/invoice_list_page.cpp
  src/services/invoice_service.cpp
  src/services/invoice_service_sales.cpp
  src/services/invoice_service_purchases.cpp
  src/services/invoice_service_payments.cpp
  src/services/invoice_service_returns.cpp
  src/services/invoice_service_correction.cpp
  src/services/invoice_service_carried.cpp
  src/services/pricing.cpp
)
