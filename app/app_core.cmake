# Sources of the application core: logging and error texts, preferences and
# platform seams, local account and sign-in, PIN lock-out, roles, business
# profiles, currencies, sale units, quick cash and the text look-up.
set(QUORVANE_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core/business/business_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/business/business_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/business/unit_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/config/currencies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/localization/app_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/localization/platform_translations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/localization/stored_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/models/local_account.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/models/role_permissions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/platform/ini_preference_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/platform/memory_preference_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/platform/preference_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/platform/qt_file_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/role_redirect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/offline_auth_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/pin_attempt_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/services/pin_hashing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/app_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/app_logger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/bidi_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/file_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/friendly_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/product_packaging_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/utils/quick_cash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/l10n/generated/app_localizations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/providers/auth_provider.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/core/models/list_models.cmake)
list(APPEND QUORVANE_CORE_SOURCES ${QUORVANE_LIST_MODEL_SOURCES})
