# Sources of the application shell: the router and the route table, the theme
# and its fonts, the route pages, and the start-up before the first window.
set(QUORVANE_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core/router/app_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/app_router_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/app_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/route_definition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/route_location.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/router/route_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/app_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/app_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/app_style_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/app_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/check_mark_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/theme_colors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/themed_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/focus_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/typed_text_direction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/theme/wheel_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/app_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/error_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/quit_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/quorvane_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/routed_text_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/startup_marks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/router/route_pages.cpp
)
