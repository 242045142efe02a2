# Tests of the settings screen: its frame at both widths, the blocking
# runner, each section's behaviour against a scratch database (the account
# deletion against the local cloud peer), and the screenshots.
target_sources(quorvane_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_preferences_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_account_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_backup_card_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_cloud_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_data_look_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_profiles_test.cpp
)
