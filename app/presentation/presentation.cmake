# Sources of the screens and their widgets: the authentication guard with its
# loading, error and lock screens, the profile picker, the setup wizard, and
# the small pieces the screens share.
set(QUORVANE_PRESENTATION_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/screens/placeholder_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/profile_picker_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/setup/company_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/setup/setup_wizard_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/setup/setup_wizard_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/auth/app_lock_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/auth/auth_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/auth/guard_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/auth/pin_entry_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/busy_spinner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/busy_wait_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/dialog_backdrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/form_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/message_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/number_field_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/pin_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/scan_burst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/screen_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets/common/toggle_switch.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/widgets/shell_parts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens/pos/pos.cmake)
list(APPEND QUORVANE_PRESENTATION_SOURCES ${QUORVANE_POS_SCREEN_SOURCES})
include(${CMAKE_CURRENT_LIST_DIR}/screens/pos/counter.cmake)
list(APPEND QUORVANE_PRESENTATION_SOURCES ${QUORVANE_COUNTER_SCREEN_SOURCES})
list(APPEND QUORVANE_PRESENTATION_SOURCES ${QUORVANE_SHELL_PART_SOURCES})
include(${CMAKE_CURRENT_LIST_DIR}/widgets/common/common_widgets.cmake)
list(APPEND QUORVANE_PRESENTATION_SOURCES ${QUORVANE_COMMON_WIDGET_SOURCES})
include(${CMAKE_CURRENT_LIST_DIR}/screens/products/products.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens/invoices/invoice_list.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens/stock/stock.cmake)
