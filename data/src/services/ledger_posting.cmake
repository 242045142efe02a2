# Sources of the ledger_posting services; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_POSTING_SOURCES
  src/dao/transaction_dao.cpp
  src/repositories/transaction_repository.cpp
  src/repositories/transaction_owner_check.cpp
  src/services/fiscal_period_service.cpp
  src/services/manual_entry_service.cpp
  src/services/system_account.cpp
  src/services/system_ledger.cpp
)
