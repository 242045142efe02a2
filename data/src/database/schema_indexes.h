// Indexes the lists and reports need as tables grow to hundreds of thousands of
// rows. They are not part of the numbered schema: every opening by a handle that
// writes creates any that are missing (and drops retired ones), so running them
// again changes nothing.
#pragma once

#include <QString>

#include <vector>

namespace tamvoria {

class AppDatabase;

const std::vector<QString>& schemaIndexStatements();
// Indexes earlier versions made that are dropped where found.
const std::vector<QString>& retiredSchemaIndexes();
void createSchemaIndexes(AppDatabase& db);

} // namespace tamvoria
