# The employee and payroll screens: the employees list, form and detail with
# its dialogs, the payroll runs list and the run sheet with its documents, and
# the shared screen parts they brought to the common widgets.
target_sources(quorvane PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/employee_detail_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_form_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employee_screen_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/employees_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_presentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_run_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_run_detail_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_runs_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_sheet_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payroll_sheet_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/card_list_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/floating_action_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/screen_app_bar.cpp
)
