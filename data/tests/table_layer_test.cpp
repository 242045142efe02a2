// The declaration-derived forms of a table: create statements, insert checks,
// row and change-set texts, JSON, equality, copy with changes.
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/app_settings.h"
#include "test_support.h"

#include "database/database_errors.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::DbTest;

namespace {

// Sets each required field and the Arabic name; the rest keep the row type's initialisers. The
// times are whole seconds, since a fraction would be lost in storage and the row would not read
// back equal.
Account sampleAccount() {
    Account a;
    a.id = QStringLiteral("a1");
    a.tenantId = QStringLiteral("t1");
    a.accountTypeId = 1;
    a.code = QStringLiteral("1100");
    a.nameEn = QStringLiteral("Cash");
    a.nameAr = QStringLiteral("النقدية");
    a.createdAt = QDateTime::fromSecsSinceEpoch(1700000000);
    a.updatedAt = QDateTime::fromSecsSinceEpoch(1700000000);
    return a;
}

// Exactly the seven columns that are NOT NULL without a default. The tests spoil one or more of
// them, so a refusal can be put down to that change alone.
AccountsCompanion requiredAccountEntries() {
    return AccountsCompanion()
        .set(&Account::id, QStringLiteral("a1"))
        .set(&Account::tenantId, QStringLiteral("t1"))
        .set(&Account::accountTypeId, 1)
        .set(&Account::code, QStringLiteral("1000"))
        .set(&Account::nameEn, QStringLiteral("Cash"))
        .set(&Account::createdAt, QDateTime::fromSecsSinceEpoch(1))
        .set(&Account::updatedAt, QDateTime::fromSecsSinceEpoch(1));
}

} // namespace

TEST(TableLayer, CreateStatementsAreExact) {
    // Compared character by character, so a change to a column's declaration, order or default
    // must be made here too. Because of IF NOT EXISTS, a table already on disk is not altered by a
    // new statement.
    EXPECT_EQ(
        Account::schema().createStatement().toStdString(),
        "CREATE TABLE IF NOT EXISTS \"accounts\" (\"id\" TEXT NOT NULL, \"tenant_id\" TEXT NOT NULL, "
        "\"account_type_id\" INTEGER NOT NULL REFERENCES account_types (id), \"parent_id\" TEXT NULL, "
        "\"code\" TEXT NOT NULL, \"name_en\" TEXT NOT NULL, \"name_ar\" TEXT NULL, \"description\" TEXT "
        "NULL, "
        "\"classification\" TEXT NULL, \"level\" INTEGER NOT NULL DEFAULT 0, "
        "\"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), "
        "\"is_system\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_system\" IN (0, 1)), "
        "\"is_header\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_header\" IN (0, 1)), "
        "\"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NOT NULL, \"deleted_at\" INTEGER NULL, "
        "\"version\" INTEGER NOT NULL DEFAULT 1, \"server_version\" INTEGER NOT NULL DEFAULT 0, "
        "\"is_synced\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_synced\" IN (0, 1)), "
        "PRIMARY KEY (\"id\"), UNIQUE (\"tenant_id\", \"code\"));");
    // The auto-increment key is declared on the column itself and has no PRIMARY KEY clause at the
    // end, as SQLite accepts AUTOINCREMENT only there.
    EXPECT_EQ(
        AccountType::schema().createStatement().toStdString(),
        "CREATE TABLE IF NOT EXISTS \"account_types\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"code\" TEXT NOT NULL, \"name_en\" TEXT NOT NULL, \"name_ar\" TEXT NOT NULL, "
        "\"normal_balance\" TEXT NOT NULL, \"display_order\" INTEGER NOT NULL DEFAULT 0);");
}

TEST(TableLayer, InsertCheckListsFailingFieldsInDeclarationOrder) {
    const QString allAbsent = AccountsCompanion().toText();
    EXPECT_TRUE(allAbsent.startsWith(
        QStringLiteral("AccountsCompanion(id: Value.absent(), tenantId: Value.absent()")));
    // rowid closes the text although the create statement has no such column.
    EXPECT_TRUE(allAbsent.endsWith(QStringLiteral("isSynced: Value.absent(), rowid: Value.absent())")));

    // Absent means the entry is not there at all, which is another failure than a null that is
    // there, as the end of this test shows.
    auto noCode = requiredAccountEntries().setAbsent(&Account::code);
    // The message quotes the change set's own text, so the expected string is put together from
    // noCode.
    EXPECT_EQ(checkMessage(noCode),
              QStringLiteral("Sorry, ") + noCode.toText() +
                  QStringLiteral(" cannot be used for that because: \n• code: This value was "
                                 "required, but isn't present\n"));

    auto noCodeNoName = noCode;
    // Both failures are reported in one message, code before nameEn as in the declaration.
    noCodeNoName.setAbsent(&Account::nameEn);
    const QString msg = checkMessage(noCodeNoName);
    EXPECT_TRUE(msg.endsWith(QStringLiteral("• code: This value was required, but isn't present\n"
                                            "• nameEn: This value was required, but isn't present\n")))
        << msg.toStdString();

    auto nullName = requiredAccountEntries().set(&Account::nameAr, std::nullopt);
    EXPECT_TRUE(checkMessage(nullName).isEmpty()); // a present null in a nullable column is fine
    auto nullCode = requiredAccountEntries();
    // The entry is set by its column index, which allows a null in a column whose field is a plain
    // QString.
    nullCode.setEntry(Account::schema().indexOfSql(QStringLiteral("code")), Value());
    EXPECT_TRUE(checkMessage(nullCode).endsWith(QStringLiteral(
        "• code: This column is not nullable and doesn't have a default value. Null fields thus "
        "can't be inserted.\n")));
}

// Beside its text the refusal names each failing column and what is wrong,
// so a caller can word it for a person without reading the text.
TEST(TableLayer, TheRefusalNamesItsColumnsForACallerToWord) {
    // Gives the columns named by the refusal, or an empty list when the check passes and nothing
    // is thrown.
    const auto columnsOf = [](const ChangeSet& cs) {
        try {
            // The true asks for the insert check, in which absent required columns count as
            // failures. The text is handed over as a function.
            cs.schema().checkIntegrity(cs.entries(), true, [&] { return cs.toText(); });
        } catch (const InvalidDataError& e) {
            return e.columns();
        }
        return std::vector<InvalidColumn>{};
    };
    using Problem = InvalidColumn::Problem;
    // Three failures at once: 21 characters against 20, a missing name, and 256 against 255.
    auto entries = requiredAccountEntries().set(&Account::code, QString(21, u'x'));
    entries.setAbsent(&Account::nameEn);
    entries.setEntry(Account::schema().indexOfSql(QStringLiteral("name_ar")), Value(QString(256, u'x')));
    // Columns are named as in SQL (name_en), whereas the message text uses the field name
    // (nameEn). A column that is too long brings its limit along; a missing one has none.
    EXPECT_EQ(columnsOf(entries),
              (std::vector<InvalidColumn>{{QStringLiteral("code"), Problem::tooLong, 20},
                                          {QStringLiteral("name_en"), Problem::missing},
                                          {QStringLiteral("name_ar"), Problem::tooLong, 255}}));
    EXPECT_TRUE(columnsOf(requiredAccountEntries()).empty());
}

TEST(TableLayer, LengthLimitsCountUtf16Units) {
    // The lengths lie on both sides of the limit of 20. An empty text passes, because it is
    // present and not null.
    const struct {
        QString code;
        bool ok;
    } cases[] = {
        {QString(20, QChar(0x0627)), true}, // Arabic letters count one each
        {QString(21, QChar(0x0627)), false},
        {QString(), true},
        {QString(20, u'9'), true},
        {QString::fromUtf16(u"\U0001F600").repeated(10), true}, // 20 units in 10 characters
        {QString::fromUtf16(u"\U0001F600").repeated(11), false},
    };
    for (const auto& c : cases) {
        // Each case starts from complete entries, so code is the one column that can fail.
        const QString err = checkMessage(requiredAccountEntries().set(&Account::code, c.code));
        EXPECT_EQ(err.isEmpty(), c.ok) << c.code.size();
        if (!c.ok) {
            EXPECT_TRUE(err.endsWith(QStringLiteral("• code: Must at most be 20 characters long.\n")));
        }
    }
}

TEST(TableLayer, RowFormsFollowDeclarationOrder) {
    const Account a = sampleAccount();
    const auto json = toJson(a);
    std::vector<std::string> keys;
    // The keys are gathered in the order the JSON holds them. A type that sorted its keys would
    // put accountTypeId first and fail the comparison.
    for (const auto& [k, v] : json.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "tenantId", "accountTypeId", "parentId", "code", "nameEn",
                                              "nameAr", "description", "classification", "level", "isActive",
                                              "isSystem", "isHeader", "createdAt", "updatedAt", "deletedAt",
                                              "version", "serverVersion", "isSynced"}));
    // JSON carries milliseconds, a thousand times the seconds kept in the database.
    EXPECT_EQ(json["createdAt"], 1700000000000LL);
    EXPECT_TRUE(json["parentId"].is_null());
    // A real JSON boolean, although the column stores 0 or 1.
    EXPECT_EQ(json["isActive"], true);

    const QString text = toText(a);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Account(id: a1, tenantId: t1, accountTypeId: 1, parentId: null, ")));
    // 1700000000 is 22:13:20 UTC on 14 November 2023, so this expects the tests to run in a zone
    // two hours ahead of UTC.
    EXPECT_TRUE(text.contains(QStringLiteral("createdAt: 2023-11-15 00:13:20.000"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("isSynced: false)")));

    // Filled by position, so the values must follow the order of the fields; a field added in
    // between would shift the rest.
    AccountType t{3,
                  QStringLiteral("equity"),
                  QStringLiteral("Equity"),
                  QStringLiteral("حقوق"),
                  QStringLiteral("credit"),
                  3};
    // A present entry is shown as Value(...), as opposed to the Value.absent() seen above.
    EXPECT_EQ(AccountTypesCompanion::fromRow(t).toText().toStdString(),
              "AccountTypesCompanion(id: Value(3), code: Value(equity), nameEn: Value(Equity), nameAr: "
              "Value(حقوق), normalBalance: Value(credit), displayOrder: Value(3))");
}

TEST(TableLayer, EqualityHashAndCopyWithChanges) {
    const Account a = sampleAccount();
    Account b = a;
    EXPECT_EQ(a, b);
    // Equal rows must have equal hashes, or a hashed container would keep both.
    EXPECT_EQ(qHash(a), qHash(b));
    // One nullable field gone is enough to make the rows differ.
    b.nameAr.reset();
    EXPECT_NE(a, b);

    // Null can be given as nullopt or as an empty optional. The description was null already, so
    // nameAr is the field that shows the clearing.
    const Account edited = AccountsCompanion()
                               .set(&Account::code, QStringLiteral("1101"))
                               .set(&Account::description, std::nullopt)
                               .set(&Account::nameAr, std::optional<QString>())
                               .applyTo(a);
    EXPECT_EQ(edited.code, QStringLiteral("1101"));
    EXPECT_FALSE(edited.nameAr.has_value()); // present null clears
    EXPECT_EQ(edited.nameEn, a.nameEn);      // absent keeps
    EXPECT_EQ(edited.createdAt, a.createdAt);
}

TEST_F(DbTest, TableObjectsCompareByClassAndAlias) {
    auto& accounts = db->accounts();
    EXPECT_EQ(&accounts, &db->accounts()); // one member per handle
    // A table object built separately is equal too, so the comparison does not go by address.
    EXPECT_TRUE(accounts == AccountsTable(*db));
    EXPECT_FALSE(accounts == accounts.createAlias(QStringLiteral("a")));
    EXPECT_TRUE(accounts.createAlias(QStringLiteral("a")) == accounts.createAlias(QStringLiteral("a")));
    // The two are of different classes, so the comparison has to go through their common base.
    EXPECT_FALSE(static_cast<const TableBase&>(accounts) == db->appSettings());
    checkIntegrityAtEnd = false;
}

TEST_F(DbTest, WritesThroughTheTableMembers) {
    auto& accounts = db->accounts();
    accounts.insert(sampleAccount());
    // Unique (tenant, code): same code in another tenant is fine, in the same tenant refused.
    Account other = sampleAccount();
    other.id = QStringLiteral("a2");
    other.tenantId = QStringLiteral("t2");
    accounts.insert(other);
    Account clash = sampleAccount();
    clash.id = QStringLiteral("a3");
    // The id a3 is new, so what clashes is the pair t1 and 1100.
    EXPECT_THROW(accounts.insert(clash), DatabaseError);

    // An update with nothing present touches nothing.
    EXPECT_EQ(accounts.update(AccountsCompanion(), QStringLiteral("id = ?"), {QStringLiteral("a1")}), 0);
    // The return value is the number of rows changed. The call above gives 0 although a1 exists,
    // because it has nothing to set.
    EXPECT_EQ(accounts.update(AccountsCompanion().set(&Account::nameEn, QStringLiteral("Cash box")),
                              QStringLiteral("id = ?"), {QStringLiteral("a1")}),
              1);
    // An over-long value in an update is refused before any SQL runs.
    EXPECT_THROW(
        accounts.update(AccountsCompanion().set(&Account::code, QString(21, u'1')), QStringLiteral("1")),
        InvalidDataError);

    Account replaced = *accounts.selectOne(QStringLiteral("WHERE id = ?"), {QStringLiteral("a1")});
    EXPECT_EQ(replaced.nameEn, QStringLiteral("Cash box"));
    replaced.description = QStringLiteral("main till");
    // replace finds its row by the primary key and says whether there was one.
    EXPECT_TRUE(accounts.replace(replaced));
    replaced.id = QStringLiteral("missing");
    // An unknown id gives false and inserts nothing, as the count of one row below confirms.
    EXPECT_FALSE(accounts.replace(replaced));

    // Takes away a2. The single row left after it shows that neither the refused a3 nor "missing"
    // was stored.
    EXPECT_EQ(accounts.deleteWhere(QStringLiteral("tenant_id = ?"), {QStringLiteral("t2")}), 1);
    EXPECT_EQ(accounts.select().size(), 1u);

    // Boolean columns refuse anything but 0 and 1 through plain SQL, and read any non-zero as true.
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE accounts SET is_active = 2")), DatabaseError);
    // The column check would refuse the 2, so it is lifted for one statement to get such a value
    // into the table, then put back.
    db->execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    db->execute(QStringLiteral("UPDATE accounts SET is_active = 2"));
    db->execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    EXPECT_TRUE(accounts.select().at(0).isActive);
    checkIntegrityAtEnd = false; // the 2 deliberately breaks the column check
}

TEST_F(DbTest, DateTimesDropTheirFractionAndReadBackLocal) {
    Account a = sampleAccount();
    // The instant used elsewhere in these tests plus 789 milliseconds.
    a.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000789);
    db->accounts().insert(a);
    const Account read = db->accounts().select().at(0);
    // The fraction is cut off, not rounded: .789 would otherwise have moved the value to the next
    // second.
    EXPECT_EQ(read.createdAt.toMSecsSinceEpoch(), 1700000000000);
    EXPECT_EQ(read.createdAt.timeSpec(), Qt::LocalTime);
    // Code that needs the stored form has to read the row back, as the object it inserted may
    // still carry a fraction.
    EXPECT_NE(read, a); // the fraction is gone
    // Plain SQL goes round the row type and shows the whole seconds actually in the column.
    const auto raw = db->select(QStringLiteral("SELECT created_at FROM accounts"));
    EXPECT_EQ(raw.at(0).at(0).toInt(), 1700000000);
}

TEST_F(DbTest, DateTimesAcrossDaylightSavingChange) {
    tamvoria::test::ScopedTimeZone zone("Europe/Berlin");
    // 2024-03-31 01:30 UTC is 03:30 local, just after the clocks went forward.
    Account a = sampleAccount();
    a.createdAt = QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime);
    // The evening before the change, still in winter time, so the one row holds times with two
    // different offsets from UTC.
    a.updatedAt = QDateTime(QDate(2024, 3, 30), QTime(23, 59, 59), Qt::LocalTime);
    db->accounts().insert(a);
    const auto raw = db->select(QStringLiteral("SELECT created_at, updated_at FROM accounts"));
    // The expected seconds are built from UTC, so a wrong local conversion cannot hide on both
    // sides of the comparison.
    EXPECT_EQ(raw.at(0).at(0).toInt(),
              QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toSecsSinceEpoch());
    const Account read = db->accounts().select().at(0);
    // The wall clock comes back as entered, with 03:30 two hours ahead of UTC and 23:59:59 one
    // hour.
    EXPECT_EQ(read.createdAt.time(), QTime(3, 30));
    EXPECT_EQ(read.updatedAt.time(), QTime(23, 59, 59));
    EXPECT_TRUE(toText(read).contains(QStringLiteral("createdAt: 2024-03-31 03:30:00.000")));
}

// Stored seconds and the local times read back from them are Qt's own
// conversions, however often a value comes again: around each change of a
// zone's rules (the repeated autumn hour, the skipped spring one), in a zone
// past its last change, and after the zone itself changes.
TEST(TableLayer, LocalTimeConversionsAreQtsOwn) {
    // Builds the seconds from UTC, so the table below means the same whatever zone is set.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
    };
    // In Berlin 00:30 and 01:30 UTC on 27 October 2024 both read 02:30. The last value is midnight
    // of 1 January 1970 there and lies at -3600 seconds, so negative numbers are covered.
    const struct {
        const char* zone;
        std::vector<qint64> seconds;
        std::vector<QDateTime> wallClocks; // built in the zone
    } zones[] = {
        {"Europe/Berlin",
         {utc(2024, 3, 31, 0, 59, 59), utc(2024, 3, 31, 1, 0), utc(2024, 10, 27, 0, 30),
          utc(2024, 10, 27, 1, 30), utc(2024, 10, 27, 0, 59, 59), utc(2024, 10, 27, 1, 0),
          utc(2024, 7, 1, 12, 0), utc(1969, 12, 31, 23, 0)},
         {}},
        {"Africa/Khartoum", // UTC+3 until 1 November 2017, UTC+2 since
         {utc(2017, 10, 31, 20, 59, 59), utc(2017, 10, 31, 21, 0), utc(2026, 12, 15, 10, 0)},
         {}},
    };
    for (const auto& z : zones) {
        tamvoria::test::ScopedTimeZone zone(z.zone);
        // The values must be built after the zone is set, because a local QDateTime takes its wall
        // clock from the zone in force.
        std::vector<QDateTime> values;
        for (const qint64 s : z.seconds)
            values.push_back(QDateTime::fromSecsSinceEpoch(s));
        // The same wall clocks built anew, the skipped 02:30 and the repeated 02:30 of Berlin among them.
        for (const QDateTime& v : std::vector<QDateTime>(values))
            values.push_back(QDateTime(v.date(), v.time(), Qt::LocalTime));
        // This wall clock does not exist in Berlin, as the clocks go from 02:00 to 03:00 that
        // night. Qt settles on some instant, and the stored seconds must match it.
        values.push_back(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime));
        // In the second round each value has been converted before, so a result kept from the
        // first round would be checked as well.
        for (int round = 0; round < 2; ++round) {
            for (const qint64 s : z.seconds) {
                const QDateTime read = Value(s).toDateTime();
                const QDateTime own = QDateTime::fromSecsSinceEpoch(s);
                EXPECT_EQ(read.toString(Qt::ISODate), own.toString(Qt::ISODate)) << z.zone << ' ' << s;
                // The text alone cannot tell the two 02:30 of the autumn night apart; their
                // offsets of two hours and one hour can.
                EXPECT_EQ(read.offsetFromUtc(), own.offsetFromUtc()) << z.zone << ' ' << s;
            }
            for (const QDateTime& v : values)
                EXPECT_EQ(toStoredSeconds(v), v.toMSecsSinceEpoch() / 1000)
                    << z.zone << ' ' << v.toString(Qt::ISODate).toStdString() << " round " << round;
        }
        // The same wall clock again after the zone changes.
        const QDateTime noon(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime);
        // Converted once in the first zone, so that the same wall clock comes back after the
        // change with another right answer.
        const qint64 here = toStoredSeconds(noon);
        tamvoria::test::ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(toStoredSeconds(noon), noon.toMSecsSinceEpoch() / 1000) << z.zone;
        // Noon in July 2024 is 10:00 UTC in Berlin and in Khartoum but 03:00 UTC in Tokyo, so an
        // equal result would be left over from the old zone.
        EXPECT_NE(toStoredSeconds(noon), here) << z.zone;
        // The other direction has to follow as well: 10:00 UTC now reads 19:00.
        EXPECT_EQ(Value(here).toDateTime().time(), QDateTime::fromSecsSinceEpoch(here).time()) << z.zone;
    }
}
