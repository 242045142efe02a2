# Sources of the people and till services (employees, payroll, end of service,
# cash shifts, local profiles and PIN hashing); included by data/CMakeLists.txt.
set(TAMVORIA_PEOPLE_SOURCES
  src/repositories/employee_repository.cpp
  src/services/payroll_service.cpp
  src/services/payroll_end_of_service.cpp
  src/services/shift_service.cpp
  src/services/pin_hasher.cpp
  src/services/profile_service.cpp
)
