# Tests of the ledger_accounts services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_LEDGER_ACCOUNTS_TESTS
  account_repository_test.cpp
  audit_service_test.cpp
  currency_rates_test.cpp
  local_accounting_engine_test.cpp
  whole_ledger_test.cpp
)
