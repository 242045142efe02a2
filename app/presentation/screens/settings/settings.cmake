# The settings screen: its frame (desktop sidebar and phone list), its
# sections (the data section with its backup card, the cloud section), the
# blocking runner of long operations, the account deletion, and the platform
# seams it brings (package information, product addresses).
target_sources(quorvane PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_about_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_account_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_appearance_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_audit_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_blocking_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_data_delete.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_data_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_data_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_business_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_cloud_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_cloud_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_fiscal_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_panes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_preferences_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_profiles_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_sidebar.cpp
  ${PROJECT_SOURCE_DIR}/app/core/config/product_links.cpp
  ${PROJECT_SOURCE_DIR}/app/core/platform/package_info.cpp
  ${PROJECT_SOURCE_DIR}/app/core/services/account_deletion.cpp
  ${PROJECT_SOURCE_DIR}/app/presentation/widgets/settings/backup_settings_card.cpp
  ${PROJECT_SOURCE_DIR}/app/presentation/widgets/settings/backup_to_folder.cpp
  ${PROJECT_SOURCE_DIR}/app/providers/cloud_password_provider.cpp
)
target_compile_definitions(quorvane PRIVATE
  TAMVORIA_APP_VERSION="${PROJECT_VERSION}"
  TAMVORIA_BUILD_NUMBER="1")
include(${CMAKE_CURRENT_LIST_DIR}/../company/company.cmake)
