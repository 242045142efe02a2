# Tests of the invoice payments, the bank-app transfer verifier and the
# insurance claims screen.
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claims_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_payments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payments_screenshots_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_verifier_test.cpp
)
