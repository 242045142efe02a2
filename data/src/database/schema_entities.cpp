// The schema entity list: every table in the order a new database creates them.
#include "database/all_tables.h"
#include "database/migrations.h"

namespace tamvoria {

const std::vector<const TableSchema*>& allSchemaEntities() {
    static const std::vector<const TableSchema*> list = {
#define TAMVORIA_SCHEMA_OF(Row, member) &Row::schema(),
        TAMVORIA_TABLES(TAMVORIA_SCHEMA_OF)
#undef TAMVORIA_SCHEMA_OF
    };
    return list;
}

} // namespace tamvoria
