# What start-up checks before the first window: the application's version, a
# company file that is gone (with its page and the restore of the newest
# automatic backup) or that cannot be written (with its banner), and the
# leftovers of unfinished backups and restores.
set(TAMVORIA_BUILD_NUMBER "1" CACHE STRING "The build number the application reports after its version")
configure_file(${CMAKE_CURRENT_LIST_DIR}/app_version.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/main/app_version.h @ONLY)
target_include_directories(quorvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_sources(quorvane PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missing_company_file_step.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/services/company_file_recovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../presentation/widgets/startup/missing_company_file_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../presentation/widgets/startup/read_only_file_banner.cpp
)
