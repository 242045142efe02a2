# The company settings screen ("/settings/company"): the form, its layouts
# and the logo's files.
target_sources(quorvane PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/company_logo_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company_settings_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company_settings_screen.cpp
)
