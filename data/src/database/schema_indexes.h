// Indexes the lists and reports need as tables grow to hundreds of thousands of
// rows. They are not part of the numbered schema: every opening creates any that
// are missing, so running them again changes nothing.
#pragma once

#include <QString>

#include <vector>

namespace tamvoria {

class AppDatabase;

const std::vector<QString>& schemaIndexStatements();
void createSchemaIndexes(AppDatabase& db);

} // namespace tamvoria
