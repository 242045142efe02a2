# Tests of the provider container and its providers.
set(QUORVANE_PROVIDER_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/appearance_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/derived_values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claims_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledger_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/party_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/provider_container_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace_preferences_test.cpp
)
