// The owner check of manual reversals: which document kind owns an entry, in
// which order the kinds are asked, and that an owned entry is never reversed
// from the journal-entry screens while a hand-typed one is.
#include "ledger_posting_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Checks that a manual reversal is refused when a business document points to the entry, and goes
// through when none does. A test posts a sale, plants a document row with pointTo, then asks
// systemSourceOf for the label and reverseManualEntry for the refusal. pointTo reads the columns
// from the database itself, so one helper can fill quite different tables.
class LedgerPostingOwnerCheck : public LedgerPostingTest {
  protected:
    // A row of `table` whose `column` points to the entry; every other required
    // column gets a filler, since only the link matters here.
    void pointTo(const QString& table, const QString& column, const QString& entryId, bool deleted = false) {
        // The two lists grow in step: the position of a name decides which argument its
        // placeholder receives.
        QStringList names{column};
        SqlArgs args{entryId};
        // SQLite returns one row per column here: position, name, type, not-null flag, default
        // value and place in the primary key.
        for (const auto& info : db->select(QStringLiteral("PRAGMA table_info(") + table + u')')) {
            const QString name = info.at(1).toText();
            if (name == column)
                continue;
            // A column with a default can be left out of the INSERT even if it may not be null.
            const bool required = info.at(3).toInt() == 1 && info.at(4).isNull();
            // Keys are tested separately, because SQLite can report a text primary key without the
            // not-null flag.
            const bool key = info.at(5).toInt() > 0;
            // This branch comes first because deleted_at would otherwise be skipped as an optional
            // column.
            if (name == u"deleted_at" && deleted) {
                names << name;
                args.push_back(qint64(1));
            } else if (key || required) {
                names << name;
                const QString type = info.at(2).toText().toUpper();
                if (type.contains(u"TEXT"))
                    args.push_back(newId());
                else
                    args.push_back(qint64(++_filler));
            }
        }
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db->execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
            args);
    }
    // The label is joined straight to the prefix, with no space, and the whole text has to match
    // to the character.
    static QString refusal(const QString& label) {
        return QStringLiteral("هذا القيد تابع لـ") + label +
               QStringLiteral(". لا يُعكس من هنا؛ صحّح أو ألغِ المستند نفسه حتى تبقى الدفاتر متطابقة.");
    }

  private:
    // Counts on across calls, so that number columns differ from row to row as well.
    qint64 _filler = 0;
};

} // namespace

TEST_F(LedgerPostingOwnerCheck, EachOwningDocumentKindIsNamedAndItsEntryIsNotReversed) {
    // A payroll run can own an entry through either of two columns, and both give the same label.
    const struct {
        const char* table;
        const char* column;
        QString label;
    } owners[] = {
        {"invoices", "transaction_id", QStringLiteral("فاتورة")},
        {"debt_payments", "transaction_id", QStringLiteral("دفعة")},
        {"debts", "transaction_id", QStringLiteral("دين")},
        {"inventory_movements", "transaction_id", QStringLiteral("حركة مخزون")},
        {"stock_counts", "transaction_id", QStringLiteral("جرد")},
        {"employee_advances", "transaction_id", QStringLiteral("سلفة موظف")},
        {"employees", "eos_transaction_id", QStringLiteral("مكافأة نهاية الخدمة")},
        {"payroll_runs", "approval_transaction_id", QStringLiteral("مسير رواتب")},
        {"payroll_runs", "payment_transaction_id", QStringLiteral("مسير رواتب")},
    };
    for (const auto& o : owners) {
        SCOPED_TRACE(o.column + std::string(" of ") + o.table);
        // Each round needs its own sale, since the documents of earlier rounds stay in the
        // database and still own their entries.
        const QString id = postedSale(10).transaction.id;
        pointTo(QString::fromLatin1(o.table), QString::fromLatin1(o.column), id);
        EXPECT_EQ(repo->systemSourceOf(id), o.label);
        // Taken after the sale, which itself adds an entry and uses a number; from here on nothing
        // may change.
        const auto entries = count(QStringLiteral("transactions"));
        const auto seq = counter();
        EXPECT_EQ(messageOf<TransactionValidationException>(
                      [&] { repo->reverseManualEntry(id, QStringLiteral("r")); }),
                  refusal(o.label));
        EXPECT_EQ(count(QStringLiteral("transactions")), entries);
        EXPECT_EQ(counter(), seq);
    }
}

TEST_F(LedgerPostingOwnerCheck, TheFirstKindInOrderWinsAndDeletedDocumentsStillOwn) {
    const QString both = postedSale(10).transaction.id;
    // The payment is inserted before the invoice, so the invoice's label below follows from the
    // order of kinds and not from the order of the rows.
    pointTo(QStringLiteral("debt_payments"), QStringLiteral("transaction_id"), both);
    pointTo(QStringLiteral("invoices"), QStringLiteral("transaction_id"), both);
    EXPECT_EQ(repo->systemSourceOf(both), QStringLiteral("فاتورة"));

    const QString deleted = postedSale(10).transaction.id;
    pointTo(QStringLiteral("invoices"), QStringLiteral("transaction_id"), deleted, /*deleted=*/true);
    EXPECT_EQ(repo->systemSourceOf(deleted), QStringLiteral("فاتورة"));
}

TEST_F(LedgerPostingOwnerCheck, AHandTypedEntryIsReversedAndTheReversalsOwnRefusalsPassThrough) {
    const QString id = postedSale(25).transaction.id;
    // A document pointing to another entry does not own this one.
    pointTo(QStringLiteral("invoices"), QStringLiteral("transaction_id"), QStringLiteral("elsewhere"));
    EXPECT_FALSE(repo->systemSourceOf(id).has_value());
    // With no owner found, the call goes on to the reversal, which posts a mirror entry.
    const auto reversal = repo->reverseManualEntry(id, QStringLiteral("typo"));
    EXPECT_EQ(reversal.transaction.originalTransactionId, id);
    EXPECT_EQ(reversal.transaction.status, QStringLiteral("posted"));
    // The sale put 25 on cash as a debit and the reversal takes it off as a credit.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 0.0);

    // No document owns the entry, so this refusal comes from the reversal's own check for an
    // earlier one.
    EXPECT_EQ(messageOf<TransactionValidationException>(
                  [&] { repo->reverseManualEntry(id, QStringLiteral("typo")); }),
              QStringLiteral("تم عكس هذا القيد من قبل."));
    // An unknown id has no owner either, and ends as a not-found error rather than as an owner
    // refusal.
    EXPECT_EQ(messageOf<TransactionNotFoundException>(
                  [&] { repo->reverseManualEntry(QStringLiteral("nope"), QStringLiteral("r")); }),
              QStringLiteral("Transaction not found: nope"));
}
