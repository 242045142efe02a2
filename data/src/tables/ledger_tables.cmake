# Sources of the ledger tables; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_TABLE_SOURCES
  src/tables/audit_logs.cpp
  src/tables/currencies.cpp
  src/tables/exchange_rates.cpp
  src/tables/fiscal_periods.cpp
  src/tables/journals.cpp
  src/tables/local_profiles.cpp
  src/tables/pending_syncs.cpp
  src/tables/sync_conflicts.cpp
  src/tables/tenants.cpp
  src/tables/transaction_lines.cpp
  src/tables/transactions.cpp
  src/repositories/audit_log_reader.cpp
  src/repositories/exchange_rate_lookup.cpp
)
