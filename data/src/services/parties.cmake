# Sources of the parties and money services (contacts, debts, collections,
# expenses, the bank-transfer register); included by data/CMakeLists.txt.
set(TAMVORIA_PARTIES_SOURCES
  src/repositories/bank_transaction_repository.cpp
  src/repositories/contact_repository.cpp
  src/repositories/debt_repository.cpp
  src/repositories/debt_list_queries.cpp
  src/services/collection_service.cpp
  src/services/debt_service.cpp
  src/services/expense_service.cpp
)
