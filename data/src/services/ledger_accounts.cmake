# Sources of the ledger_accounts services; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_ACCOUNTS_SOURCES
  src/dao/account_dao.cpp
  src/repositories/account_repository.cpp
  src/repositories/currency_repository.cpp
  src/services/audit_service.cpp
  src/services/staff_rights.cpp
  src/services/currency_rates.cpp
  src/engine/accounting_engine/local_accounting_engine.cpp
  src/engine/accounting_engine/account_statement_pages.cpp
)
