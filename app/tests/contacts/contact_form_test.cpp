// The contact form in the routed window with the real services: the previous
// balance booked on the side of the type (debt and entry), a failure after the
// contact leaving nothing, an edit that empties what was emptied, numbers read
// as typed (Arabic digits) and refused when unreadable, the name rule, the
// vendor's retail level, who is offered the insurer tile, the new id handed
// back, and one save at a time.
#include "contacts_fixture.h"

#include "presentation/screens/contacts/contact_form_screen.h"
#include "presentation/screens/contacts/contact_type_selector.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/screens/contacts/previous_balance_card.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "providers/business_profile_provider.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tamvoria::test {
namespace {

// Fills in the contact form over the list screen, saves, and checks what reached the contact, debt
// and ledger tables. type() puts text into a field by its key, saveAndWaitClosed() takes the
// vanished form as the sign of success, and the query helpers read the rows that were written. A
// refused save leaves the form open, so the tests for refusals call save() themselves and then
// read the field's error or the snack.
class ContactFormTest : public ContactsFixture {
  protected:
    ContactFormScreen* form() { return screen<ContactFormScreen>("contactFormScreen"); }
    // The form pushed over the list, so that closing returns there.
    QFuture<QVariant> openForm(const QString& location, int width = 1300) {
        openAt(QStringLiteral("/contacts"), QLocale(QLocale::Arabic), width);
        // The future finishes when the form closes and then carries the new contact's id; the test
        // that needs the id keeps it, the others drop it.
        QFuture<QVariant> closed = window->router().push(location);
        settle();
        return closed;
    }
    void type(const char* key, const QString& text) {
        LabelledField* f = form()->field(QString::fromLatin1(key));
        ASSERT_NE(f, nullptr) << key;
        f->setText(text);
    }
    void saveAndWaitClosed() {
        form()->save();
        ASSERT_TRUE(waitUntil([&] { return form() == nullptr; })) << snackText().toStdString();
        settle();
    }
    std::optional<Contact> contactNamed(const QString& name) {
        return query([&](AppDatabase& db) { return db.contacts().selectOne(QStringLiteral("WHERE name = ?"), {name}); });
    }
    // No order is asked for, so the result is for counting or for a single debt.
    std::vector<Debt> debtsOf(const QString& contactId) {
        return query([&](AppDatabase& db) { return db.debts().select(QStringLiteral("WHERE contact_id = ?"), {contactId}); });
    }
    // "code:debit:credit" per line of the entry.
    QStringList entryLines(const QString& transactionId) {
        return query([&](AppDatabase& db) {
            QStringList out;
            // line_order gives the lines in the entry's own order, which the expected lists rely
            // on. arg() prints a double without trailing zeros, so 1500.0 becomes "1500" and a
            // line reads "1200:1500:0".
            for (const auto& r : db.select(QStringLiteral("SELECT a.code, l.debit, l.credit FROM transaction_lines l "
                                                          "JOIN accounts a ON a.id = l.account_id WHERE l.transaction_id "
                                                          "= ? ORDER BY l.line_order"),
                                           {transactionId}))
                out << QStringLiteral("%1:%2:%3").arg(r.at(0).toText()).arg(r.at(1).toReal()).arg(r.at(2).toReal());
            return out;
        });
    }
    // The name is joined into the SQL because a table name cannot be a bound parameter; pass
    // literals. Rows marked as deleted count too.
    int rows(const char* table) {
        return query([&](AppDatabase& db) {
            return int(db.select(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).at(0).at(0).toInt());
        });
    }
};

TEST_F(ContactFormTest, APreviousBalanceIsBookedOnTheSideOfTheType) {
    // The type picks the side: the default type and insurer give a receivable, debit 1200 and
    // credit 3900; vendor gives a payable, debit 3900 and credit 2000. "both" leaves it to the
    // user, so side is set there and null elsewhere. The amounts are one number in three
    // spellings, plain, in Arabic digits and with a grouping comma, and must be stored as 1500 in
    // each case.
    const struct {
        const char* location;
        const char* side; // chosen for "both"
        const char* amount;
        const char* debtType;
        QStringList lines;
    } cases[] = {
        {"/contacts/new", nullptr, "1500", "receivable", {"1200:1500:0", "3900:0:1500"}},
        {"/contacts/new?type=vendor", nullptr, "١٥٠٠", "payable", {"3900:1500:0", "2000:0:1500"}},
        {"/contacts/new?type=insurer", nullptr, "1,500", "receivable", {"1200:1500:0", "3900:0:1500"}},
        {"/contacts/new?type=both", "payable", "1500", "payable", {"3900:1500:0", "2000:0:1500"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        openForm(QString::fromLatin1(c.location));
        ASSERT_NE(form(), nullptr);
        const QString name = QStringLiteral("Party %1").arg(++n);
        type("name", name);
        PreviousBalanceCard* card = form()->previousBalance();
        card->toggle()->click();
        if (c.side) {
            auto* side = card->findChild<QComboBox*>(QStringLiteral("openingSide"));
            ASSERT_TRUE(side->isVisible());
            side->setCurrentIndex(1);
            // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
            // user, so the test emits it itself.
            emit side->activated(1);
        }
        card->findChild<LabelledField*>(QStringLiteral("openingAmount"))->setText(QString::fromUtf8(c.amount));
        saveAndWaitClosed();
        EXPECT_EQ(snackText(), QStringLiteral("تم إضافة جهة الاتصال مع الرصيد السابق"));
        const auto contact = contactNamed(name);
        ASSERT_TRUE(contact.has_value());
        const auto debts = debtsOf(contact->id);
        ASSERT_EQ(debts.size(), 1u);
        EXPECT_EQ(debts[0].debtType, QString::fromLatin1(c.debtType));
        EXPECT_EQ(debts[0].originalAmount, 1500);
        EXPECT_EQ(debts[0].currency, QStringLiteral("SDG"));
        EXPECT_EQ(debts[0].description, QStringLiteral("رصيد افتتاحي"));
        EXPECT_EQ(debts[0].debtDate, clock.now()); // the time the form opened
        ASSERT_TRUE(debts[0].transactionId.has_value());
        EXPECT_EQ(entryLines(*debts[0].transactionId), c.lines);
        window.reset();
        settle();
    }
}

TEST_F(ContactFormTest, ARefusedOpeningDebtLeavesNoContactAndSavingAgainMakesOne) {
    // The trigger fails the save at the debt, after the contact's own part. Zero rows in contacts,
    // debts and transactions then show that the whole save is undone together.
    query([](AppDatabase& db) {
        return db.execute(QStringLiteral("CREATE TRIGGER refuse_debts BEFORE INSERT ON debts "
                                         "BEGIN SELECT RAISE(ABORT, 'رفضت قاعدة البيانات الدين'); END"));
    });
    openForm(QStringLiteral("/contacts/new"));
    type("name", QStringLiteral("Amna"));
    form()->previousBalance()->toggle()->click();
    form()->previousBalance()->findChild<LabelledField*>(QStringLiteral("openingAmount"))->setText(QStringLiteral("250"));
    form()->save();
    ASSERT_TRUE(waitUntil([&] { return !form()->isSaving() && !snackText().isEmpty(); }));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("خطأ: "))) << snackText().toStdString();
    EXPECT_EQ(rows("contacts"), 0);
    EXPECT_EQ(rows("debts"), 0);
    EXPECT_EQ(rows("transactions"), 0);
    EXPECT_EQ(form()->field(QStringLiteral("name"))->text(), QStringLiteral("Amna")); // still open, values kept

    query([](AppDatabase& db) { return db.execute(QStringLiteral("DROP TRIGGER refuse_debts")); });
    // Same form, same values, with the obstacle gone. A count of one shows that the failed attempt
    // left no contact behind to be doubled.
    saveAndWaitClosed();
    EXPECT_EQ(rows("contacts"), 1);
    EXPECT_EQ(rows("debts"), 1);
}

TEST_F(ContactFormTest, AnEditStoresWhatWasEmptiedAsNoneAndLoadsNumbersAsStored) {
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"),
                                    {.phone = QStringLiteral("0911"),
                                     .email = QStringLiteral("amna@example.com"),
                                     .city = QStringLiteral("Omdurman"),
                                     .creditLimit = 5000,
                                     .paymentTermDays = 0});
    openForm(QStringLiteral("/contacts/") + amna.id + QStringLiteral("/edit"));
    // The stored values arrive after the form has opened; text typed before that could be
    // overwritten by them.
    ASSERT_TRUE(waitUntil([&] { return form()->field(QStringLiteral("name"))->text() == QStringLiteral("Amna"); }));
    EXPECT_EQ(form()->field(QStringLiteral("creditLimit"))->text(), QStringLiteral("5000.00"));
    EXPECT_EQ(form()->field(QStringLiteral("paymentTerms"))->text(), QString());
    EXPECT_EQ(form()->previousBalance(), nullptr); // never on an edit
    type("phone", QString());
    // Blanks alone count as emptied and are stored as none, like the cleared phone. The credit
    // limit differs: cleared, it is stored as 0.
    type("city", QStringLiteral("  "));
    type("creditLimit", QString());
    saveAndWaitClosed();
    EXPECT_EQ(snackText(), QStringLiteral("تم تحديث جهة الاتصال"));
    const auto stored = contactNamed(QStringLiteral("Amna"));
    EXPECT_EQ(stored->phone, std::nullopt);
    EXPECT_EQ(stored->city, std::nullopt);
    EXPECT_EQ(stored->email, QStringLiteral("amna@example.com")); // untouched
    EXPECT_EQ(stored->creditLimit, 0);
    EXPECT_TRUE(debtsOf(amna.id).empty());
}

// The payment terms' noun agrees with the number typed before it in English;
// the Arabic noun stays as it is after any number.
TEST_F(ContactFormTest, ThePaymentTermsNounFollowsTheTypedNumber) {
    // In English the Arabic digit ١ counts as 1 and takes the singular; an empty field and the
    // unreadable x fall back to the plural.
    const struct {
        QLocale::Language language;
        const char16_t* typed;
        const char16_t* noun;
    } cases[] = {
        {QLocale::English, u"", u"days"},   {QLocale::English, u"30", u"days"},
        {QLocale::English, u"1", u"day"},   {QLocale::English, u"١", u"day"},
        {QLocale::English, u"x", u"days"},  {QLocale::Arabic, u"1", u"يوم"},
        {QLocale::Arabic, u"30", u"يوم"},
    };
    // The form is reopened when the language changes and reused otherwise, so cases of one
    // language stand together. AnyLanguage is used by no case, which makes the first round open
    // the form.
    QLocale::Language shown = QLocale::AnyLanguage;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        if (c.language != shown) {
            openAt(QStringLiteral("/contacts"), QLocale(c.language));
            window->router().push(QStringLiteral("/contacts/new"));
            settle();
            shown = c.language;
        }
        LabelledField* terms = form()->field(QStringLiteral("paymentTerms"));
        ASSERT_NE(terms, nullptr);
        terms->setText(QString::fromUtf16(c.typed));
        EXPECT_EQ(terms->findChild<QLabel*>(QStringLiteral("fieldSuffix"))->text(), QString::fromUtf16(c.noun));
    }
}

TEST_F(ContactFormTest, NumbersAreReadAsTypedAndUnreadableOnesAreRefused) {
    openForm(QStringLiteral("/contacts/new?type=insurer"));
    // Nothing is filled in yet, and the error lands on the name field. Either name is enough to
    // pass, so the Arabic one typed next clears the way for the checks of the numbers.
    form()->save();
    settle();
    EXPECT_EQ(form()->field(QStringLiteral("name"))->error(), QStringLiteral("أدخل الاسم أو الاسم بالعربية"));

    type("nameAr", QStringLiteral("شركة النيل"));
    // A number that cannot be read and a negative one get the same message; days must be whole, so
    // 2.5 is refused with its own text; coverage must lie in 0 to 100, so 150 fails.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } refused[] = {
        {"creditLimit", "abc", "رقم غير صالح"},
        {"creditLimit", "-5", "رقم غير صالح"},
        {"paymentTerms", "2.5", "أدخل عدداً صحيحاً من الأيام"},
        {"coverage", "150", "النسبة بين 0 و 100"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        type(r.field, QString::fromUtf8(r.text));
        form()->save();
        settle();
        EXPECT_EQ(form()->field(QString::fromLatin1(r.field))->error(), QString::fromUtf8(r.message));
        EXPECT_EQ(rows("contacts"), 0);
        // Cleared so that the next round is refused for its own field and not for this one.
        type(r.field, QString());
    }
    type("creditLimit", QStringLiteral("١٠٠٠"));
    type("paymentTerms", QStringLiteral("٣٠"));
    type("coverage", QStringLiteral("80"));
    type("code", QStringLiteral("  INS-7 "));
    saveAndWaitClosed();
    const auto stored = contactNamed(QStringLiteral("شركة النيل")); // the Arabic name stands in for the name
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->nameAr, QStringLiteral("شركة النيل"));
    EXPECT_EQ(stored->creditLimit, 1000);
    EXPECT_EQ(stored->paymentTermDays, 30);
    EXPECT_EQ(stored->defaultCoveragePercent, 80);
    EXPECT_EQ(stored->code, QStringLiteral("INS-7"));
    EXPECT_EQ(stored->contactType, QStringLiteral("insurer"));
}

TEST_F(ContactFormTest, TheTypeDecidesThePriceLevelAndTheInsurerTileIsOfferedOnlyWhereItBelongs) {
    openForm(QStringLiteral("/contacts/new"));
    EXPECT_FALSE(form()->findChild<QWidget*>(QStringLiteral("typeOption_insurer"))->isVisible()); // a general shop
    // Changed while the form is open: the tile has to follow the business type without reopening.
    setState(providers(), businessTypeProvider, BusinessType::pharmacy);
    settle();
    EXPECT_TRUE(form()->findChild<QWidget*>(QStringLiteral("typeOption_insurer"))->isVisible());

    type("name", QStringLiteral("Bakri"));
    // Wholesale is picked before the type changes. Choosing vendor hides the price level, and the
    // stored contact must have retail, not the choice left in the hidden field.
    form()->findChild<QComboBox*>(QStringLiteral("priceLevel"))->setCurrentIndex(1); // wholesale
    form()->chooseType(QStringLiteral("vendor"));
    settle();
    EXPECT_FALSE(form()->findChild<QWidget*>(QStringLiteral("priceLevelField"))->isVisible());
    // Two saves at once write one contact.
    form()->save();
    form()->save();
    ASSERT_TRUE(waitUntil([&] { return form() == nullptr; }));
    settle();
    EXPECT_EQ(rows("contacts"), 1);
    EXPECT_EQ(contactNamed(QStringLiteral("Bakri"))->priceLevel, QStringLiteral("retail"));
    EXPECT_EQ(contactNamed(QStringLiteral("Bakri"))->code, QStringLiteral("VEN0001"));
}

TEST_F(ContactFormTest, TheNewIdIsHandedBackAndAnExistingInsurerKeepsItsTile) {
    QFuture<QVariant> closed = openForm(QStringLiteral("/contacts/new?type=insurer"), 800);
    EXPECT_FALSE(form()->isDesktopLayout());
    type("name", QStringLiteral("Blue Nile"));
    // No business type is set here, so the tile would be hidden as at the start of the test above;
    // the type in the route brings it out.
    EXPECT_TRUE(form()->findChild<QWidget*>(QStringLiteral("typeOption_insurer"))->isVisible());
    saveAndWaitClosed();
    // Checked first because result() on an unfinished future would block the test.
    ASSERT_TRUE(closed.isFinished());
    const auto stored = contactNamed(QStringLiteral("Blue Nile"));
    EXPECT_EQ(closed.result().toString(), stored->id);
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم إضافة جهة الاتصال")));

    openForm(QStringLiteral("/contacts/") + stored->id + QStringLiteral("/edit"));
    // The edit form takes its type from the loaded contact, so the tile can be checked once the
    // type has arrived.
    ASSERT_TRUE(waitUntil([&] { return form()->chosenType() == QStringLiteral("insurer"); }));
    EXPECT_TRUE(form()->findChild<QWidget*>(QStringLiteral("typeOption_insurer"))->isVisible());
    EXPECT_TRUE(form()->findChild<QWidget*>(QStringLiteral("activeSwitch"))->isVisible());
}

} // namespace
} // namespace tamvoria::test
