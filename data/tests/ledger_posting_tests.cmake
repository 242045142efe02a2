# Tests of the ledger_posting services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_LEDGER_POSTING_TESTS
  ledger_posting_entries_test.cpp
  ledger_posting_posting_test.cpp
  ledger_posting_owner_check_test.cpp
  ledger_posting_system_ledger_test.cpp
  manual_entry_service_test.cpp
)
