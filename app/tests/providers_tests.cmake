# Tests of the provider container and its providers.
set(QUORVANE_PROVIDER_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/core_providers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/provider_container_test.cpp
)
