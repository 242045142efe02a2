// Contacts: generated codes per type, edits that never clear a column, the
// active switch, soft deletion guarded by open debts, the lists and counts,
// and the balances and statement of a contact with debts in two currencies.
#include "parties_services_fixture.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Adds two helpers to the shared fixture: one reduces a list to its names, the other stores debts
// in states that the services would not readily produce.
class PartiesContacts : public PartiesServicesTest {
  protected:
    // Keeps the order of the list, so comparing the names also checks how the contacts are sorted.
    QStringList namesOf(const std::vector<Contact>& list) {
        QStringList out;
        for (const auto& c : list)
            out << c.name;
        return out;
    }
    // Writes the row as given, without a payment or a cancellation behind it, so any status can be
    // paired with any remaining amount. Each call takes a new id, which lets one contact have
    // several debts.
    void rawDebt(const QString& contactId, double remaining, const QString& status, bool deleted = false) {
        storedDebt({.id = newId(),
                    .remaining = remaining,
                    .status = status,
                    .contactId = contactId,
                    .deleted = deleted});
    }
};

} // namespace

TEST_F(PartiesContacts, CodesFollowTheTypeAndAGivenCodeIsKept) {
    // Customers and vendors each have a series of their own, while "both" and "insurer" share the
    // CON series, which is why the insurer gets CON0002. The types are interleaved to show that
    // one series does not advance another.
    const struct {
        const char* type;
        const char* code;
    } created[] = {{"customer", "CUS0001"}, {"vendor", "VEN0001"},   {"both", "CON0001"},
                   {"insurer", "CON0002"},  {"customer", "CUS0002"}, {"vendor", "VEN0002"}};
    int n = 0;
    for (const auto& c : created) {
        const Contact made = contact(QStringLiteral("Party %1").arg(++n), QString::fromLatin1(c.type));
        EXPECT_EQ(made.code, QString::fromLatin1(c.code)) << c.type;
    }
    // A code of the user's own takes no number from the series: the next customer created without
    // one still gets CUS0003.
    const Contact given = contacts->createContact({.tenantId = QStringLiteral("t1"),
                                                   .name = QStringLiteral("Given"),
                                                   .contactType = QStringLiteral("customer"),
                                                   .code = QStringLiteral("VIP-7")});
    EXPECT_EQ(given.code, QStringLiteral("VIP-7"));
    // Another company counts on its own.
    EXPECT_EQ(contact(QStringLiteral("Other"), QStringLiteral("customer"), QStringLiteral("t2")).code,
              QStringLiteral("CUS0001"));

    // A deleted contact's code is free again when it was the highest.
    const Contact third = contact(QStringLiteral("Third"));
    EXPECT_EQ(third.code, QStringLiteral("CUS0003"));
    // Deletion leaves the row in the table with its code, yet the next number is worked out
    // without it. Had a higher code still been in use, CUS0003 would not be the next one.
    contacts->deleteContact(third.id);
    EXPECT_EQ(contact(QStringLiteral("Fourth")).code, QStringLiteral("CUS0003"));
}

TEST_F(PartiesContacts, ANewContactIsStoredActiveAndAudited) {
    const Contact c = contacts->createContact({.tenantId = QStringLiteral("t1"),
                                               .name = QStringLiteral("Hassan Stores"),
                                               .contactType = QStringLiteral("vendor"),
                                               .nameAr = QStringLiteral("محلات حسن"),
                                               .phone = QStringLiteral("0912345678"),
                                               .taxNumber = QStringLiteral("TX-1"),
                                               .creditLimit = 5000,
                                               .paymentTermDays = 30,
                                               .priceLevel = QStringLiteral("wholesale"),
                                               .defaultCoveragePercent = 80});
    EXPECT_EQ(c.nameAr, QStringLiteral("محلات حسن"));
    EXPECT_EQ(c.phone, QStringLiteral("0912345678"));
    // A field left out of the input is stored as absent, not as an empty text.
    EXPECT_EQ(c.mobile, std::nullopt);
    EXPECT_EQ(c.taxNumber, QStringLiteral("TX-1"));
    EXPECT_EQ(c.creditLimit, 5000);
    EXPECT_EQ(c.paymentTermDays, 30);
    EXPECT_EQ(c.priceLevel, QStringLiteral("wholesale"));
    EXPECT_EQ(c.defaultCoveragePercent, 80);
    EXPECT_EQ(c.receivableAccountId, std::nullopt);
    EXPECT_TRUE(c.isActive);
    EXPECT_FALSE(c.isSynced);
    // The fixture's clock moves when it is told to, so the times can be compared exactly.
    EXPECT_EQ(c.createdAt, clock.now());
    EXPECT_EQ(c.updatedAt, clock.now());

    const auto rows = auditRows(QStringLiteral("contact"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, QStringLiteral("create"));
    EXPECT_EQ(rows[0].entityId, c.id);
    EXPECT_EQ(rows[0].entityDescription, QStringLiteral("Hassan Stores"));
    EXPECT_EQ(rows[0].tenantId, QStringLiteral("t1"));
    // The text is compared as a whole, so the audit value holds these three keys in this order and
    // none of the other fields, such as the phone or the credit limit. The code is the generated
    // one.
    EXPECT_EQ(jsonOf(rows[0].newValue).dump(),
              R"({"name":"Hassan Stores","contactType":"vendor","code":"VEN0001"})");
}

TEST_F(PartiesContacts, AnEditWritesOnlyWhatIsGiven) {
    const Contact before = contacts->createContact({.tenantId = QStringLiteral("t1"),
                                                    .name = QStringLiteral("Amna"),
                                                    .contactType = QStringLiteral("customer"),
                                                    .email = QStringLiteral("amna@example.com")});
    // Without this hour the new updatedAt would equal the old one, and an edit that forgot to set
    // it would go unnoticed.
    clock.advanceSecs(3600);
    const Contact after = contacts->updateContact(before.id, {.phone = QStringLiteral("0999")});

    // Starts as a full copy and changes just what the edit may touch, so a column cleared by
    // mistake, such as the email, makes the comparison fail.
    Contact expected = before;
    expected.phone = QStringLiteral("0999");
    expected.updatedAt = clock.now();
    expected.isSynced = false;
    EXPECT_EQ(after, expected) << toText(after).toStdString();

    const auto rows = auditRows(QStringLiteral("contact"));
    // The first row is from the creation, so the edit is at index 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].action, QStringLiteral("update"));
    EXPECT_EQ(rows[1].entityDescription, QStringLiteral("Amna"));
    // Unlike a creation, an edit logs no new value, just the action and the contact's name.
    EXPECT_EQ(rows[1].newValue, std::nullopt);

    // The toggle is an audited edit of is_active; a missing id changes nothing.
    EXPECT_FALSE(contacts->toggleActive(before.id).isActive);
    EXPECT_TRUE(contacts->toggleActive(before.id).isActive);
    // One creation, one edit and two toggles make four rows.
    EXPECT_EQ(auditRows(QStringLiteral("contact")).size(), 4u);
    EXPECT_EQ(messageOf<AppException>([&] { contacts->toggleActive(QStringLiteral("nobody")); }),
              QStringLiteral("جهة الاتصال غير موجودة"));
    EXPECT_EQ(messageOf<AppException>(
                  [&] { contacts->updateContact(QStringLiteral("nobody"), {.name = QStringLiteral("x")}); }),
              QStringLiteral("جهة الاتصال غير موجودة"));
    // Both refused calls left the log at four rows, and no contact was created for the unknown id.
    EXPECT_EQ(auditRows(QStringLiteral("contact")).size(), 4u);
    EXPECT_EQ(count(QStringLiteral("contacts")), 1);
}

TEST_F(PartiesContacts, DeletionWaitsForOpenDebtsToBeSettled) {
    const Contact almostSettled = contact(QStringLiteral("A"));
    // 0.0004 remaining does not hold up a deletion and 0.0006 does, so the limit lies between
    // them. It is coarser than the one of the collections, where 0.0002 still counts as open.
    rawDebt(almostSettled.id, 0.0004, QStringLiteral("partial"));
    const Contact owing = contact(QStringLiteral("B"));
    rawDebt(owing.id, 0.0006, QStringLiteral("partial"));
    rawDebt(owing.id, 50, QStringLiteral("paid"));
    const Contact settled = contact(QStringLiteral("C"));
    // Both debts keep 50 remaining, so the contact can be deleted below only because cancelled
    // debts and deleted debts are left out of the check.
    rawDebt(settled.id, 50, QStringLiteral("cancelled"));
    rawDebt(settled.id, 50, QStringLiteral("open"), true);

    EXPECT_EQ(messageOf<AppException>([&] { contacts->deleteContact(owing.id); }),
              QStringLiteral("لا يمكن حذف جهة عليها أو لها ديون مفتوحة. سوِّ الديون أولاً، أو عطّلها."));
    // getContact is dereferenced here, so the refused contact must still be found, and without a
    // deletion time.
    EXPECT_EQ(contacts->getContact(owing.id)->deletedAt, std::nullopt);

    // Moves the clock away from the time of creation; otherwise the check that updatedAt is left
    // alone could not tell the two times apart.
    clock.advanceSecs(60);
    contacts->deleteContact(almostSettled.id);
    contacts->deleteContact(settled.id);
    // getContact still returns a deleted contact, whereas the lists and the counts below leave it
    // out.
    const Contact gone = *contacts->getContact(almostSettled.id);
    EXPECT_EQ(gone.deletedAt, clock.now());
    EXPECT_EQ(gone.updatedAt, almostSettled.updatedAt); // a deletion is not an edit
    EXPECT_FALSE(gone.isSynced);
    // Asking for inactive contacts does not bring back deleted ones.
    EXPECT_EQ(namesOf(contacts->getContacts(QStringLiteral("t1"), {.includeInactive = true})),
              QStringList{"B"});
    EXPECT_EQ(contacts->getContactStats(QStringLiteral("t1")).total, 1);

    const auto rows = auditRows(QStringLiteral("contact"));
    // The last row belongs to C because it was deleted last, so the order of the two deletions
    // above matters here.
    EXPECT_EQ(rows.back().action, QStringLiteral("delete"));
    EXPECT_EQ(rows.back().entityDescription, QStringLiteral("C"));
    // A missing contact is no error, and nothing is logged.
    const auto logged = rows.size();
    EXPECT_NO_THROW(contacts->deleteContact(QStringLiteral("nobody")));
    EXPECT_EQ(auditRows(QStringLiteral("contact")).size(), logged);
}

TEST_F(PartiesContacts, ListsFilterByTypeAndActivity) {
    // Created out of alphabetical order, so that the sorted lists expected below cannot come from
    // the order of insertion.
    contact(QStringLiteral("Zeinab"), QStringLiteral("customer"));
    contact(QStringLiteral("Bakri"), QStringLiteral("vendor"));
    contact(QStringLiteral("Mona"), QStringLiteral("both"));
    contact(QStringLiteral("Blue Nile Insurance"), QStringLiteral("insurer"));
    const Contact idle = contact(QStringLiteral("Adil"), QStringLiteral("customer"));
    contacts->toggleActive(idle.id);
    // This contact of another company must not appear in any list or count of t1.
    contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2"));

    // No type and "all" mean the same. A contact of type "both" is listed among customers and
    // among vendors, while an insurer is in neither. The first two entries are used again for the
    // watched list at the end, so their positions have to stay.
    const struct {
        std::optional<QString> type;
        bool includeInactive;
        QStringList names;
    } cases[] = {
        {std::nullopt, false, {"Bakri", "Blue Nile Insurance", "Mona", "Zeinab"}},
        {QStringLiteral("all"), true, {"Adil", "Bakri", "Blue Nile Insurance", "Mona", "Zeinab"}},
        {QStringLiteral("customer"), false, {"Mona", "Zeinab"}},
        {QStringLiteral("customer"), true, {"Adil", "Mona", "Zeinab"}},
        {QStringLiteral("vendor"), false, {"Bakri", "Mona"}},
        {QStringLiteral("insurer"), false, {"Blue Nile Insurance"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(contacts->getContacts(QStringLiteral("t1"),
                                                {.includeInactive = c.includeInactive, .type = c.type})),
                  c.names)
            << c.type.value_or(QStringLiteral("<none>")).toStdString();

    // Mona is counted as a customer and as a vendor, and the insurer as neither, so the groups
    // need not add up to the total. The inactive Adil is among the 3 customers and the total of 5,
    // but not among the 4 active.
    EXPECT_EQ(contacts->getContactStats(QStringLiteral("t1")),
              (ContactStats{.total = 5, .customers = 3, .vendors = 2, .active = 4}));
    // A company without contacts gets zeros and not an error.
    EXPECT_EQ(contacts->getContactStats(QStringLiteral("t9")), ContactStats{});

    processEvents(); // change notices of the writes above arrive before the watch exists
    const auto watch = contacts->watchContacts(QStringLiteral("t1"));
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    // The first result may already be there or still be on its way. Waiting without looking first
    // could time out on a signal that was sent before the wait began.
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    EXPECT_EQ(namesOf(*watch->latest()), cases[0].names);
    // Adil was inactive, so this switches him on and the watched list, which leaves out inactive
    // contacts, gains his name. That makes it equal to the second case, which had listed him as an
    // inactive contact.
    contacts->toggleActive(idle.id);
    // wait() runs the event loop until the next signal or the time limit, so the new result can
    // arrive before latest() is read.
    ASSERT_TRUE(updated.wait(2000));
    EXPECT_EQ(namesOf(*watch->latest()), cases[1].names);
}

TEST_F(PartiesContacts, BalancesAndStatementAcrossTwoCurrencies) {
    // Recorded before the first debt is created, so that the dollar debt has a rate to be booked
    // at.
    recordRate(QStringLiteral("USD"), 600, at(2026, 1, 1));
    const Contact c = contact(QStringLiteral("Two Currencies"), QStringLiteral("both"));
    // The one debt with a description of its own; in the statement the others show the general
    // word for a debt.
    const Debt sdg = manualDebt(c.id, 100, at(2026, 3, 1, 9), QStringLiteral("receivable"),
                                QStringLiteral("SDG"), QStringLiteral("Opening"));
    manualDebt(c.id, 40, at(2026, 3, 2, 9), QStringLiteral("receivable"), QStringLiteral("USD"));
    manualDebt(c.id, 30, at(2026, 3, 3, 9), QStringLiteral("payable"));
    const Debt cancelled = manualDebt(c.id, 10, at(2026, 3, 4, 9));
    // Set directly in the table. The debt's original amount of 10 is left as it was, which is why
    // the statement can still list it although nothing remains.
    db->debts().update(
        DebtsCompanion().set(&Debt::status, QStringLiteral("cancelled")).set(&Debt::remainingAmount, 0.0),
        QStringLiteral("id = ?"), {cancelled.id});
    const DebtPayment paid = pay(sdg.id, 25);
    const DebtPayment undone = pay(sdg.id, 5);
    // Gives the 5 back to the debt, so 100 - 25 = 75 remains and not 70.
    debts->reversePayment(undone.id);

    // Each debt's remaining amount at its booked rate: 75 SDG + 40 USD x 600.
    const auto withBalance = contacts->getContactWithBalance(c.id);
    ASSERT_TRUE(withBalance.has_value());
    EXPECT_EQ(withBalance->contact.id, c.id);
    EXPECT_DOUBLE_EQ(withBalance->receivableBalance, 24075);
    // What the contact is owed is kept apart and is not subtracted from the 24075.
    EXPECT_DOUBLE_EQ(withBalance->payableBalance, 30);
    EXPECT_EQ(contacts->getContactWithBalance(QStringLiteral("nobody")), std::nullopt);

    // Each running balance is the previous one plus the debit minus the credit, for example 24100
    // - 30 = 24070. It ends at 24055, while the balances above give 24075 - 30 = 24045; the 10
    // between them is the cancelled debt. An empty reference means that the id of that debt was
    // not kept.
    const struct {
        QDateTime date;
        const char* description;
        double debit, credit, running;
        QString reference;
    } expected[] = {
        {at(2026, 3, 1, 9), "Opening", 100, 0, 100, sdg.id.left(8)},
        {at(2026, 3, 2, 9), "دين", 24000, 0, 24100, {}}, // 40 USD at the debt's 600
        {at(2026, 3, 3, 9), "دين", 0, 30, 24070, {}},
        {at(2026, 3, 4, 9), "دين", 10, 0, 24080, cancelled.id.left(8)}, // cancelled: listed, not in the balance
        {clock.now(), "سداد", 0, 25, 24055, paid.id.left(8)},            // the reversed 5 is not listed
    };
    const auto statement = contacts->getContactStatement(c.id);
    // Stops here if the sizes differ, since the loop uses one index for both lists.
    ASSERT_EQ(statement.size(), std::size(expected));
    for (size_t i = 0; i < statement.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statement[i].date, expected[i].date);
        EXPECT_EQ(statement[i].description, QString::fromUtf8(expected[i].description));
        EXPECT_EQ(statement[i].debit, expected[i].debit);
        EXPECT_EQ(statement[i].credit, expected[i].credit);
        EXPECT_EQ(statement[i].runningBalance, expected[i].running);
        // Checked on each row, also where the exact reference is unknown: it is the first eight
        // characters of an id.
        EXPECT_EQ(statement[i].reference.size(), 8);
        if (!expected[i].reference.isEmpty()) {
            EXPECT_EQ(statement[i].reference, expected[i].reference);
        }
    }
}

TEST_F(PartiesContacts, AStatementOfAPayableRunsBelowZero) {
    const Contact v = contact(QStringLiteral("Supplier"), QStringLiteral("vendor"));
    const Debt d = manualDebt(v.id, 100, at(2026, 3, 1), QStringLiteral("payable"));
    pay(d.id, 40);
    const auto statement = contacts->getContactStatement(v.id);
    ASSERT_EQ(statement.size(), 2u);
    // A payable is credited, so the running balance goes to 0 - 100 = -100; below zero means that
    // the company owes the contact.
    EXPECT_EQ(std::make_tuple(statement[0].debit, statement[0].credit, statement[0].runningBalance),
              std::make_tuple(0.0, 100.0, -100.0));
    // Paying a vendor is debited, the reverse of a customer's payment: -100 + 40 = -60.
    EXPECT_EQ(std::make_tuple(statement[1].debit, statement[1].credit, statement[1].runningBalance),
              std::make_tuple(40.0, 0.0, -60.0));
    EXPECT_EQ(statement[1].description, QStringLiteral("سداد"));
}

TEST_F(PartiesContacts, BalancesOfAWholeListAreThoseOfEachContact) {
    const Contact zeinab = contact(QStringLiteral("Zeinab"), QStringLiteral("customer"));
    const Contact mona = contact(QStringLiteral("Mona"), QStringLiteral("both"));
    const Contact bakri = contact(QStringLiteral("Bakri"), QStringLiteral("vendor"));
    const Contact insurer = contact(QStringLiteral("Blue Nile Insurance"), QStringLiteral("insurer"));
    const Contact idle = contact(QStringLiteral("Adil"), QStringLiteral("customer"));
    contacts->toggleActive(idle.id);
    const Contact elsewhere =
        contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2"));
    // Zeinab owes 100 + 20.5 open; her paid, cancelled and deleted debts do not count.
    rawDebt(zeinab.id, 100, QStringLiteral("open"));
    rawDebt(zeinab.id, 20.5, QStringLiteral("partial"));
    rawDebt(zeinab.id, 7, QStringLiteral("paid"));
    rawDebt(zeinab.id, 9, QStringLiteral("cancelled"));
    rawDebt(zeinab.id, 11, QStringLiteral("open"), true);
    // Mona owes 40 and is owed 30.
    rawDebt(mona.id, 40, QStringLiteral("open"));
    // Stored without rawDebt(), which has no parameter for the debt type.
    storedDebt({.id = QStringLiteral("mona-payable"),
                .debtType = QStringLiteral("payable"),
                .remaining = 30,
                .contactId = mona.id});
    // The insurer, the inactive contact and the one of another company get debts as well, so an
    // amount added to the wrong contact would show up in the sums below.
    rawDebt(insurer.id, 500, QStringLiteral("open"));
    rawDebt(idle.id, 3, QStringLiteral("open"));
    rawDebt(elsewhere.id, 3, QStringLiteral("open"));

    const struct {
        std::optional<QString> type;
        QStringList names;
    } cases[] = {
        {std::nullopt, {"Bakri", "Blue Nile Insurance", "Mona", "Zeinab"}},
        {QStringLiteral("all"), {"Bakri", "Blue Nile Insurance", "Mona", "Zeinab"}},
        {QStringLiteral("customer"), {"Mona", "Zeinab"}},
        {QStringLiteral("vendor"), {"Bakri", "Mona"}},
        {QStringLiteral("insurer"), {"Blue Nile Insurance"}},
    };
    // Each list entry is compared with the result of asking for that contact alone. The amounts
    // must match exactly, without a tolerance, so both ways have to arrive at the same number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or(QStringLiteral("<none>")).toStdString());
        const auto list = contacts->getContactsWithBalance(QStringLiteral("t1"), {.type = c.type});
        QStringList names;
        for (const auto& item : list) {
            names << item.contact.name;
            const auto one = contacts->getContactWithBalance(item.contact.id);
            EXPECT_EQ(item.contact, one->contact);
            EXPECT_EQ(item.receivableBalance, one->receivableBalance);
            EXPECT_EQ(item.payableBalance, one->payableBalance);
        }
        EXPECT_EQ(names, c.names);
    }
    const auto all = contacts->getContactsWithBalance(QStringLiteral("t1"));
    // The positions follow the sorted names: Bakri 0, the insurer 1, Mona 2, Zeinab 3. A new or
    // renamed contact would shift them. Zeinab's amount is 100 + 20.5.
    EXPECT_EQ(std::make_tuple(all[3].receivableBalance, all[3].payableBalance), std::make_tuple(120.5, 0.0));
    EXPECT_EQ(std::make_tuple(all[2].receivableBalance, all[2].payableBalance), std::make_tuple(40.0, 30.0));
    // A contact without debts stays in the list with zeros.
    EXPECT_EQ(std::make_tuple(all[0].receivableBalance, all[0].payableBalance), std::make_tuple(0.0, 0.0));
    EXPECT_TRUE(contacts->getContactsWithBalance(QStringLiteral("t9")).empty());
}

TEST_F(PartiesContacts, AnEditEmptiesOnlyTheTextsItNames) {
    // The texts cleared below all start with a value, so finding them absent afterwards proves
    // that the edit emptied them.
    const Contact before = contacts->createContact({.tenantId = QStringLiteral("t1"),
                                                    .name = QStringLiteral("Amna"),
                                                    .contactType = QStringLiteral("customer"),
                                                    .phone = QStringLiteral("0911"),
                                                    .mobile = QStringLiteral("0922"),
                                                    .email = QStringLiteral("a@example.com"),
                                                    .address = QStringLiteral("Street 1"),
                                                    .city = QStringLiteral("Omdurman"),
                                                    .country = QStringLiteral("Sudan"),
                                                    .taxNumber = QStringLiteral("TX"),
                                                    .notes = QStringLiteral("Note")});
    // Leaving a field out means "keep it", so emptying one needs its flag in `clear`. The mobile
    // number has both a flag and a new value, to show which of them decides.
    const Contact after = contacts->updateContact(
        before.id, {.mobile = QStringLiteral("0933"),
                    .clear = {.phone = true, .mobile = true, .email = true, .address = true, .city = true,
                              .taxNumber = true, .notes = true}});
    EXPECT_EQ(after.phone, std::nullopt);
    EXPECT_EQ(after.mobile, QStringLiteral("0933")); // a value given wins over its clear
    EXPECT_EQ(after.email, std::nullopt);
    EXPECT_EQ(after.address, std::nullopt);
    EXPECT_EQ(after.city, std::nullopt);
    EXPECT_EQ(after.taxNumber, std::nullopt);
    EXPECT_EQ(after.notes, std::nullopt);
    EXPECT_EQ(after.country, QStringLiteral("Sudan")); // untouched
    EXPECT_EQ(after.name, QStringLiteral("Amna"));
}

TEST_F(PartiesContacts, AListBalanceConvertsEachDebtAtItsOwnRate) {
    recordRate(QStringLiteral("USD"), 600, at(2026, 1, 1));
    const Contact c = contact(QStringLiteral("Mixed"));
    manualDebt(c.id, 100, at(2026, 3, 2, 9), QStringLiteral("receivable"), QStringLiteral("USD"));
    manualDebt(c.id, 1000, at(2026, 3, 2, 9), QStringLiteral("receivable"), QStringLiteral("SDG"));
    manualDebt(c.id, 20, at(2026, 3, 2, 9), QStringLiteral("payable"), QStringLiteral("USD"));
    const auto list = contacts->getContactsWithBalance(QStringLiteral("t1"));
    ASSERT_EQ(list.size(), 1u);
    // 100 x 600 + 1000 = 61000; the 1,100 would be the two amounts added up without conversion.
    EXPECT_DOUBLE_EQ(list[0].receivableBalance, 61000); // not 1,100
    // 20 x 600, converted in the same way as the receivables.
    EXPECT_DOUBLE_EQ(list[0].payableBalance, 12000);
    // Compares the whole entry, the contact as well as both balances, with the result for the
    // single contact.
    EXPECT_EQ(list[0], *contacts->getContactWithBalance(c.id));
}
