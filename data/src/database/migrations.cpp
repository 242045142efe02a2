// Create step and numbered upgrade steps of the company database.
#include "database/migrations.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/app_settings.h"

namespace tamvoria {

const std::vector<const TableSchema*>& allSchemaEntities() {
    static const std::vector<const TableSchema*> list = {
        &AccountType::schema(),
        &Account::schema(),
        &AppSetting::schema(),
    };
    return list;
}

void insertDefaultAccountTypes(AppDatabase& db) {
    struct Seed {
        const char* code;
        const char16_t* nameAr;
        const char* nameEn;
        const char* normal;
        int order;
    };
    static const Seed seeds[] = {
        {"asset", u"الأصول", "Assets", "debit", 1},
        {"liability", u"الخصوم / الالتزامات", "Liabilities", "credit", 2},
        {"equity", u"حقوق الملكية", "Equity", "credit", 3},
        {"revenue", u"الإيرادات", "Revenue", "credit", 4},
        {"expense", u"المصروفات", "Expenses", "debit", 5},
    };
    db.transaction([&] {
        for (const auto& s : seeds)
            db.accountTypes().insert(AccountTypesCompanion()
                                         .set(&AccountType::code, QString::fromLatin1(s.code))
                                         .set(&AccountType::nameEn, QString::fromLatin1(s.nameEn))
                                         .set(&AccountType::nameAr, QString::fromUtf16(s.nameAr))
                                         .set(&AccountType::normalBalance, QString::fromLatin1(s.normal))
                                         .set(&AccountType::displayOrder, s.order),
                                     InsertMode::InsertOrIgnore);
    });
}

void insertDefaultCurrencies(AppDatabase&) {}

void migrateDatabase(AppDatabase& db) {
    db.transaction([&] {
        const int stored = static_cast<int>(db.select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt());
        if (stored == AppDatabase::schemaVersion) return;
        if (stored == 0) {
            for (const auto* table : allSchemaEntities()) db.execute(table->createStatement());
            insertDefaultAccountTypes(db);
            insertDefaultCurrencies(db);
        }
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(AppDatabase::schemaVersion));
    });
}

} // namespace tamvoria
