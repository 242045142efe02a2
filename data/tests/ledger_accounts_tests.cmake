# Tests of the ledger_accounts services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_LEDGER_ACCOUNTS_TESTS
)
