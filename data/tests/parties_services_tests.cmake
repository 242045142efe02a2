# Tests of the parties and money services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_PARTIES_SERVICES_TESTS
  bank_transaction_repository_test.cpp
  collection_service_test.cpp
  contact_repository_test.cpp
  debt_repair_test.cpp
  debt_repository_test.cpp
  debt_service_test.cpp
  expense_service_test.cpp
)
