// The table members of AppDatabase, one per table, each built on first use.
#include "database/all_tables.h"
#include "database/app_database.h"

namespace tamvoria {

#define TAMVORIA_DEFINE_TABLE_MEMBER(Row, member)                                                            \
    Table<Row>& AppDatabase::member() {                                                                      \
        return table<Row>();                                                                                 \
    }
TAMVORIA_TABLES(TAMVORIA_DEFINE_TABLE_MEMBER)
#undef TAMVORIA_DEFINE_TABLE_MEMBER

} // namespace tamvoria
