# Sources of the provider container: the machinery (nodes, kinds, jobs), the
# providers of the core graph, lists, reports and start-up values, and the
# preference state holders of appearance, language and workspace.
set(QUORVANE_PROVIDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/business_profile_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/derived_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialogs_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insurance_claims.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledger_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/party_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_delivery_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/people_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/provider_container.cpp
  ${CMAKE_CURRENT_LIST_DIR}/providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/providers/app_appearance_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/providers/locale_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/providers/preference_notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/providers/workspace_preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/providers/workspace_preferences_provider.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/pos/pos.cmake)
list(APPEND QUORVANE_PROVIDER_SOURCES ${QUORVANE_POS_PROVIDER_SOURCES})
