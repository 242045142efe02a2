# Sources of the money screens: the invoice payment dialogs, the bank-app
# transfer verifier with its recording, and the insurance claims screen.
set(QUORVANE_PAYMENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../../providers/insurance_claims_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claim_settlement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claims_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claims_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_payment_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_recording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_verifier_screen.cpp
)
