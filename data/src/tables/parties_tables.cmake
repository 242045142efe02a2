# Sources of the parties tables; included by data/CMakeLists.txt.
set(TAMVORIA_PARTIES_TABLE_SOURCES
  src/tables/contacts.cpp
  src/tables/debts.cpp
  src/tables/debt_payments.cpp
  src/tables/bank_transactions.cpp
  src/tables/invoices.cpp
  src/tables/invoice_lines.cpp
  src/tables/contact_rules.cpp
  src/tables/debt_rules.cpp
  src/tables/bank_transaction_rules.cpp
  src/tables/invoice_rules.cpp
  src/tables/invoice_line_rules.cpp
  src/repositories/parties_queries.cpp
)
