# Tests of the application core.
set(QUORVANE_CORE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/app_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_provider_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bidi_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/business_profile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/currencies_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_save_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/friendly_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_account_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offline_auth_service_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pin_attempt_guard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preference_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/product_packaging_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quick_cash_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/in_order_turns_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/role_permissions_test.cpp
)
