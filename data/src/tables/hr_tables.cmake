# Sources of the hr tables; included by data/CMakeLists.txt.
set(TAMVORIA_HR_TABLE_SOURCES
  src/tables/employees.cpp
  src/tables/employee_advances.cpp
  src/tables/payroll_runs.cpp
  src/tables/payroll_lines.cpp
  src/tables/cash_shifts.cpp
)
