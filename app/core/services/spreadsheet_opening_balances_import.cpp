// The opening-balances import: the balances of a business moving over from
// another system, booked once per company as one posted entry. Accounts are
// found by code and created when missing; a file that does not balance gets
// one line on an opening-equity account of its own for the difference.
#include "core/services/spreadsheet_import_service.h"

#include "core/clock.h"
#include "database/app_database.h"
#include "decimal_utils/rounding.h"
#include "repositories/account_repository.h"
#include "repositories/transaction_repository.h"

#include <cmath>

namespace tamvoria {

namespace spreadsheet_opening_detail {

// This is the lookup form of the code OPEN_EQ that _ensureOpeningEquityAccount creates. The two
// must change together: the account map is keyed by spreadsheetLookupKey, so a key in another form
// would miss the existing account and a new one would be created.
const QString kOpenEquityKey = QStringLiteral("open_eq");

} // namespace spreadsheet_opening_detail

// The same text is written on the finished entry and searched for before an import starts. If it
// changed, companies that have already imported would no longer be recognised and could book their
// balances a second time.
QString SpreadsheetImportService::openingImportReference() {
    return QStringLiteral("OPENING-IMPORT");
}

// Turns the wording of a type cell into one of the five type codes. A missing cell and an unknown
// word both give none, and the caller needs the answer only when the row's account has to be
// created.
std::optional<QString> SpreadsheetImportService::parseAccountTypeCode(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString value = spreadsheetLookupKey(*text);
    // The cell is compared after spreadsheetLookupKey, so Latin names here must be in lower case.
    // The whole text has to match: "Assets" gives asset, while "fixed assets" gives none.
    // Spellings with and without hamza are separate entries.
    static const std::vector<std::pair<QString, QStringList>> table = {
        {QStringLiteral("asset"),
         {QStringLiteral("asset"), QStringLiteral("assets"), QStringLiteral("اصل"), QStringLiteral("أصل"),
          QStringLiteral("الاصول"), QStringLiteral("الأصول")}},
        {QStringLiteral("liability"),
         {QStringLiteral("liability"), QStringLiteral("liabilities"), QStringLiteral("خصم"),
          QStringLiteral("الخصوم")}},
        {QStringLiteral("equity"),
         {QStringLiteral("equity"), QStringLiteral("حقوق_الملكية"), QStringLiteral("حقوق الملكية")}},
        {QStringLiteral("revenue"),
         {QStringLiteral("revenue"), QStringLiteral("income"), QStringLiteral("الايرادات"),
          QStringLiteral("الإيرادات")}},
        {QStringLiteral("expense"),
         {QStringLiteral("expense"), QStringLiteral("expenses"), QStringLiteral("المصروفات")}},
    };
    for (const auto& [code, names] : table)
        if (names.contains(value))
            return code;
    return std::nullopt;
}

// Decides the side of a balance; the caller then books its absolute value. A recognised side text
// wins whatever the sign, so -500 marked "credit" is a credit of 500. Without one, a positive
// amount goes to the account's normal side and a negative one to the opposite: -200 on a debit
// account becomes a credit of 200. Unrecognised text counts as no side.
QString SpreadsheetImportService::resolveBalanceSide(const QString& normalBalance,
                                                     const std::optional<QString>& sideText, double amount) {
    const QString side = spreadsheetLookupKey(sideText.value_or(QString()));
    if (side == u"debit" || side == u"dr" || side == u"مدين")
        return QStringLiteral("debit");
    if (side == u"credit" || side == u"cr" || side == u"دائن")
        return QStringLiteral("credit");
    if (amount >= 0)
        return normalBalance;
    return normalBalance == u"debit" ? QStringLiteral("credit") : QStringLiteral("debit");
}

// Counts up from 1 until prefix and number are free in the map. With AST1 and AST3 taken the
// result is AST2, so gaps are filled. The code is not reserved here: the caller has to insert the
// new account before asking again, or two rows would get the same code.
QString SpreadsheetImportService::generateImportedAccountCode(const QString& accountTypeCode,
                                                              const QHash<QString, Account>& accountsByCode) {
    static const QHash<QString, QString> prefixes = {
        {QStringLiteral("asset"), QStringLiteral("AST")},
        {QStringLiteral("liability"), QStringLiteral("LIA")},
        {QStringLiteral("equity"), QStringLiteral("EQT")},
        {QStringLiteral("revenue"), QStringLiteral("REV")},
        {QStringLiteral("expense"), QStringLiteral("EXP")},
    };
    const QString prefix = prefixes.value(accountTypeCode, QStringLiteral("ACC"));
    for (qint64 n = 1;; ++n) {
        const QString code = prefix + QString::number(n);
        // The map's keys are lower-cased, so the candidate must be too; "AST1" would never meet
        // the stored "ast1".
        if (!accountsByCode.contains(code.toLower()))
            return code;
    }
}

// Either the code or the English name is enough to match, so a journal that was given another code
// is still found by its name. The first match in the repository's order is used, and a new journal
// is made only when there is none.
Journal SpreadsheetImportService::_ensureOpeningJournal(const QString& tenantId) {
    TransactionRepository& transactions = _services.transactionRepository;
    for (const Journal& j : transactions.getJournals(tenantId))
        if (j.code == u"OPEN" || j.nameEn == u"Opening Balance Journal")
            return j;
    return transactions.createJournal({.tenantId = tenantId,
                                       .code = QStringLiteral("OPEN"),
                                       .nameEn = QStringLiteral("Opening Balance Journal"),
                                       .nameAr = QStringLiteral("يومية الأرصدة الافتتاحية")});
}

// Returns the account for the balancing line, creating it on first need. It must run after the map
// is filled with the company's accounts, because the map is the only place it looks for an
// existing one.
Account
SpreadsheetImportService::_ensureOpeningEquityAccount(const QHash<QString, AccountType>& accountTypesByCode,
                                                      QHash<QString, Account>& accountsByCode,
                                                      const QString& tenantId) {
    using spreadsheet_opening_detail::kOpenEquityKey;
    if (const auto it = accountsByCode.constFind(kOpenEquityKey); it != accountsByCode.constEnd())
        return *it;
    // The equity type is needed only to create the account, so its absence stops the import only
    // when OPEN_EQ does not exist yet.
    const auto equity = accountTypesByCode.constFind(QStringLiteral("equity"));
    if (equity == accountTypesByCode.constEnd())
        throw AppException(QStringLiteral("نوع حساب حقوق الملكية غير موجود."));
    const Account account = _services.accountRepository.createAccount(
        {.accountTypeId = equity->id,
         .code = QStringLiteral("OPEN_EQ"),
         .nameAr = QStringLiteral("حقوق ملكية الأرصدة الافتتاحية"),
         .nameEn = QStringLiteral("Opening Balance Equity"),
         .tenantId = tenantId,
         .description = QStringLiteral("Created automatically for spreadsheet opening balance imports")});
    // With the new account in the map, a file row that itself names the code OPEN_EQ finds it and
    // does not try to create a second one.
    accountsByCode.insert(kOpenEquityKey, account);
    return account;
}

// The rows only collect ledger lines and create the accounts they lack. After the last row the
// lines become one transaction, which is then posted, so an exception from any row ends the import
// before an entry exists.
SpreadsheetImportResult SpreadsheetImportService::_importOpeningBalances(const QString& path,
                                                                         const QString& tenantId) {
    // Asked of every entry of the company: a second import is always refused.
    if (_services.transactionRepository.hasTransactionWithReference(tenantId, openingImportReference()))
        throw AppException(QStringLiteral("تم استيراد أرصدة افتتاحية مسبقاً. استخدم النسخ الاحتياطي أو أنشئ "
                                          "قيداً عكسياً قبل إعادة الاستيراد."));
    const SpreadsheetSheet sheet = readSheet(path);
    const SpreadsheetColumnReader read(SpreadsheetImportTarget::openingBalances());

    // Keys take the same form as the codes read from the file, so a cell " ab10 " finds the
    // account AB10. If two accounts share a key, the one listed later is used.
    QHash<QString, Account> accountsByCode;
    for (const Account& a : _services.accountRepository.getAccounts(tenantId))
        accountsByCode.insert(spreadsheetLookupKey(a.code), a);
    // Types are indexed twice: by code to create an account from the file's type word, and by id
    // to find the normal balance of an account once it is known.
    QHash<QString, AccountType> accountTypesByCode;
    QHash<qint64, AccountType> accountTypesById;
    for (const AccountType& t : _services.accountRepository.getAccountTypes()) {
        accountTypesByCode.insert(spreadsheetLookupKey(t.code), t);
        accountTypesById.insert(t.id, t);
    }
    // The journal and the equity account are settled before the first row, whether or not a
    // difference turns up later. Rows therefore already see OPEN_EQ as a taken code.
    const Journal journal = _ensureOpeningJournal(tenantId);
    const Account equity = _ensureOpeningEquityAccount(accountTypesByCode, accountsByCode, tenantId);

    SpreadsheetImportResult result;
    std::vector<TransactionLineInput> lines;
    std::optional<QDateTime> entryDate;
    // One entry at the end: a failing row leaves no balance imported.
    _eachRowCommitted(SpreadsheetImportTarget::openingBalances(), sheet.rows.size(), nullptr, [&](size_t index) {
        const SpreadsheetRow& row = sheet.rows[index];
        // Row numbers in messages count the header as row 1, so index 0 is reported as row 2.
        const int rowNumber = static_cast<int>(index) + 2;
        const auto balance = read.number(row, "balance");
        // A blank or zero balance is counted as skipped without a message, and it leaves before
        // any account is created. Listing an unused account in the file therefore does not add it
        // to the company.
        if (!balance || *balance == 0.0) {
            ++result.skipped;
            return;
        }
        const auto code = read.trimmed(row, "account_code");
        const auto nameEn = read.trimmed(row, "account_name_en");
        const auto nameAr = read.trimmed(row, "account_name_ar");
        const auto typeCode = parseAccountTypeCode(read.string(row, "account_type"));
        // This row does carry an amount, so leaving it out is reported, unlike the rows without a
        // balance above.
        if (!code && !nameEn && !nameAr) {
            result.messages << AppMessage{
                QStringLiteral("تم تخطي صف الأرصدة رقم %1 لعدم وجود كود أو اسم حساب."),
                {QString::number(rowNumber)}};
            ++result.skipped;
            return;
        }
        std::optional<Account> account;
        if (code)
            if (const auto it = accountsByCode.constFind(spreadsheetLookupKey(*code));
                it != accountsByCode.constEnd())
                account = *it;
        // Only the code can find an existing account. A row with just a name always comes here and
        // gets a new account with a generated code. For an account that was found, the type and
        // names in the row are not used.
        if (!account) {
            const auto type =
                typeCode ? accountTypesByCode.constFind(*typeCode) : accountTypesByCode.constEnd();
            // Both cases end here: the cell held no known type word, or the word was known but the
            // database has no such type.
            if (type == accountTypesByCode.constEnd()) {
                result.messages << AppMessage{
                    QStringLiteral("تم تخطي صف الأرصدة رقم %1 لأن نوع الحساب غير معروف."),
                    {QString::number(rowNumber)}};
                ++result.skipped;
                return;
            }
            account = _services.accountRepository.createAccount(
                {.accountTypeId = type->id,
                 .code = code ? *code : generateImportedAccountCode(type->code, accountsByCode),
                 .nameAr = nameAr,
                 .nameEn = nameEn   ? *nameEn
                           : nameAr ? *nameAr
                                    : QStringLiteral("Imported Account"),
                 .tenantId = tenantId,
                 .description = read.string(row, "description")});
            // A later row with the same code now finds this account, so two rows for a new code
            // 1010 give two lines on one account. It also keeps generateImportedAccountCode from
            // giving out this code again.
            accountsByCode.insert(spreadsheetLookupKey(account->code), *account);
        }
        // The normal balance comes from the account's own type, not from the type cell of the row,
        // which may be blank or differ for an existing account.
        const QString side = resolveBalanceSide(accountTypesById.value(account->accountTypeId).normalBalance,
                                                read.string(row, "balance_side"), *balance);
        // The sign has already done its work in choosing the side, so the line carries only the
        // size of the balance.
        const double amount = std::fabs(*balance);
        const auto description = read.trimmed(row, "description");
        lines.push_back({.accountId = account->id,
                         .debit = side == u"debit" ? amount : 0.0,
                         .credit = side == u"credit" ? amount : 0.0,
                         .description = description.value_or(QStringLiteral("رصيد افتتاحي"))});
        // The first booked row that has a date sets the date of the whole entry. Skipped rows
        // returned earlier and have no say.
        if (!entryDate)
            entryDate = read.date(row, "date");
    });
    // Stopping here leaves no entry with the import's reference, so a corrected file can still be
    // imported afterwards.
    if (lines.empty())
        throw AppException(QStringLiteral("لا توجد أرصدة صالحة للاستيراد."));

    // A positive result means that debits exceed credits. Debits of 1500 against credits of 1200
    // leave 300, which goes on the equity account as a credit; -300 would go there as a debit.
    double difference = 0.0;
    for (const auto& line : lines)
        difference += line.debit - line.credit;
    // A difference that rounds away at the ledger's three decimals is a sum's
    // floating-point residue, not a file out of balance.
    if (round3(difference) != 0.0) {
        lines.push_back({.accountId = equity.id,
                         .debit = difference < 0 ? -difference : 0.0,
                         .credit = difference > 0 ? difference : 0.0,
                         .description = QStringLiteral("موازنة الأرصدة الافتتاحية")});
        result.messages << AppMessage{
            QStringLiteral("تمت إضافة حساب الأرصدة الافتتاحية لموازنة القيد بمبلغ %1."),
            {QString::number(std::fabs(difference), 'f', 2)}};
    }
    nlohmann::ordered_json metadata;
    metadata["source"] = "spreadsheet_import";
    metadata["import_kind"] = "opening_balances";
    // This counts the lines of the entry, not the rows of the file: ten booked rows that do not
    // balance give 11.
    metadata["row_count"] = lines.size();
    TransactionRepository& transactions = _services.transactionRepository;
    const auto entry =
        transactions.createTransaction({.tenantId = tenantId,
                                        .journalId = journal.id,
                                        .transactionDate = entryDate.value_or(_services.clock.now()),
                                        .lines = lines,
                                        .description = QStringLiteral("استيراد أرصدة افتتاحية من ملف خارجي"),
                                        .reference = openingImportReference(),
                                        .metadata = std::move(metadata)});
    // Posting is a second step because it needs the id that creating the transaction returns.
    transactions.postTransaction(entry.transaction.id);
    // The one entry is what counts as created; accounts made along the way are not included.
    result.created = 1;
    return result;
}

} // namespace tamvoria
