# The dashboard: its state and providers, its cards, charts, alerts, quick
# actions and recent entries, the chart widgets and screen parts it brought to
# the shared widgets, and the screen with its two arrangements.
set(QUORVANE_DASHBOARD_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_arrangement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_chrome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_entry_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dashboard_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../core/providers/dashboard_providers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../../core/providers/dashboard_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/bottom_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/charts/bar_chart_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/charts/donut_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/charts/donut_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/charts/grouped_bar_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/elided_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/fit_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/pull_to_refresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/common/tappable_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/alerts_widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/dashboard_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/dashboard_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/expense_pie_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/quick_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/recent_transactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/revenue_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/stat_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../widgets/dashboard/today_hero_card.cpp
)
