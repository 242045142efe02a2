# Sources of the ledger_accounts services; included by data/CMakeLists.txt.
set(TAMVORIA_LEDGER_ACCOUNTS_SOURCES
)
