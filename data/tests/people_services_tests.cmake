# Tests of the people and till services; included by data/tests/CMakeLists.txt.
set(TAMVORIA_PEOPLE_SERVICES_TESTS
  employee_repository_test.cpp
  payroll_service_test.cpp
  payroll_end_of_service_test.cpp
  shift_service_test.cpp
  profile_service_test.cpp
)
