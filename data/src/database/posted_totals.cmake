# The posted totals a database handle keeps for reports and balances.
set(TAMVORIA_POSTED_TOTALS_SOURCES
  src/database/exact_sum.cpp
  src/database/kept_posted_sums.cpp
  src/database/ledger_calendar.cpp
  src/database/posted_ledger_reader.cpp
  src/database/posted_totals.cpp
  src/database/posted_totals_store.cpp
  src/database/text_index.cpp
)
