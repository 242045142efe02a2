// Contacts: every write is one database transaction together with its audit
// row and, for a new contact, the code it was given, so a failed audit insert
// leaves no contact behind and two creations never share a code.
#include "repositories/contact_repository.h"

#include "database/app_database.h"
#include "repositories/parties_queries.h"
#include "services/audit_service.h"
#include "tables/base_amount.h"
#include "tables/contact_rules.h"
#include "tables/debt_payments.h"
#include "tables/debt_rules.h"
#include "tables/debts.h"

#include <algorithm>

namespace tamvoria {

namespace {

// Thrown when an edit or a toggle names an id that has no row; deleteContact passes over such an
// id in silence instead.
const QString kContactMissing = QStringLiteral("جهة الاتصال غير موجودة");
const QString kContactHasOpenDebts =
    QStringLiteral("لا يمكن حذف جهة عليها أو لها ديون مفتوحة. سوِّ الديون أولاً، أو عطّلها.");

// The pieces of a contact list query. Each ? in `where` has its value in `args` at the same
// position, so a condition and its values must be added together. A caller that puts parameters
// ahead of `where` has to put their values ahead of `args` too.
struct ContactListSql {
    QString where;
    SqlArgs args;
    QString order;
};

// The list's filter and order; `alias` qualifies the columns inside a join.
ContactListSql contactListSql(const QString& tenantId, const ContactFilter& filter,
                              const QString& alias = QString()) {
    // With the alias "c" the conditions read c.tenant_id, c.name and so on; without one the prefix
    // is empty and the bare column names stand. arg() replaces every %1 in a text, so one call
    // qualifies all its columns.
    const QString c = alias.isEmpty() ? QString() : alias + u'.';
    ContactListSql q{QStringLiteral("WHERE %1tenant_id = ? AND %1deleted_at IS NULL").arg(c), {tenantId}, {}};
    if (!filter.includeInactive)
        q.where += QStringLiteral(" AND %1is_active = 1").arg(c);
    // No type and the type "all" mean the same: no condition on the type.
    if (filter.type && *filter.type != u"all") {
        // Insurers are matched exactly, because a contact of type `both` is a customer and a
        // vendor but not an insurer.
        if (*filter.type == contact_type::insurer) {
            q.where += QStringLiteral(" AND %1contact_type = ?").arg(c);
            q.args.push_back(*filter.type);
        } else {
            // Asking for customers binds (customer, both) and asking for vendors binds (vendor,
            // both), so a contact that is both appears in either list.
            q.where += QStringLiteral(" AND %1contact_type IN (?, ?)").arg(c);
            q.args.push_back(*filter.type);
            q.args.push_back(contact_type::both.toString());
        }
    }
    q.order = QStringLiteral(" ORDER BY %1name ASC").arg(c);
    return q;
}

// Serves getContacts and the watch, which thereby share one filter and one order.
std::vector<Contact> selectContacts(AppDatabase& db, const QString& tenantId, const ContactFilter& filter) {
    const auto q = contactListSql(tenantId, filter);
    return db.contacts().select(q.where + q.order, q.args);
}

// For columns that always hold a value. An absent value means "not given", so the column stays out
// of the update and keeps what it has.
template <class T>
void setContactFieldIfGiven(ContactsCompanion& cs, T Contact::*member, const std::optional<T>& value) {
    if (value)
        cs.set(member, *value);
}

// For nullable columns. This overload can set a value but cannot empty the column, since an absent
// value again means "leave alone"; fields a user may empty go through setOrClearContactText.
template <class T>
void setContactFieldIfGiven(ContactsCompanion& cs, std::optional<T> Contact::*member,
                            const std::optional<T>& value) {
    if (value)
        cs.set(member, value);
}

// A given text wins over a clear of the same field.
void setOrClearContactText(ContactsCompanion& cs, std::optional<QString> Contact::*member,
                           const std::optional<QString>& value, bool clear) {
    // Three outcomes: a given text is stored, no text with `clear` writes NULL, and no text
    // without `clear` leaves the column out of the update.
    if (value)
        cs.set(member, value);
    else if (clear)
        cs.set(member, std::optional<QString>());
}

// The open remaining amounts in the base currency. The statuses stand in the
// text (not as parameters) so that the partial index of open debts serves it.
const QString kOpenBaseRemaining = QStringLiteral("remaining_amount * COALESCE(exchange_rate, 1.0)");

} // namespace

ContactRepository::ContactRepository(AppDatabase& db, Clock& clock, const AuditService* audit,
                                     IdGenerator newIdFn)
    : _db(db), _clock(clock), _audit(audit), _newId(std::move(newIdFn)) {}

// Runs inside the caller's open transaction, which is what ties the audit row to the change it
// describes. Without an audit service the contact is written all the same and nothing is logged.
void ContactRepository::_log(const QString& action, const Contact& contact,
                             const std::optional<nlohmann::ordered_json>& newValue) const {
    if (!_audit)
        return;
    _audit->log({.action = action,
                 .entityDescription = contact.name,
                 .entityId = contact.id,
                 .entityType = QStringLiteral("contact"),
                 .tenantId = contact.tenantId,
                 .newValue = newValue});
}

Contact ContactRepository::createContact(const NewContact& contact) const {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        // A code from the caller is taken as it is, even an empty text, since only an absent one
        // is generated. Generating must stay inside this transaction: done before it, another
        // creation could be given the same code before this row is stored.
        const std::optional<QString> code =
            contact.code ? contact.code : generateContactCode(_db, contact.tenantId, contact.contactType);
        _db.contacts().insert(ContactsCompanion()
                                  .set(&Contact::id, id)
                                  .set(&Contact::tenantId, contact.tenantId)
                                  .set(&Contact::name, contact.name)
                                  .set(&Contact::nameAr, contact.nameAr)
                                  .set(&Contact::contactType, contact.contactType)
                                  .set(&Contact::code, code)
                                  .set(&Contact::phone, contact.phone)
                                  .set(&Contact::mobile, contact.mobile)
                                  .set(&Contact::email, contact.email)
                                  .set(&Contact::address, contact.address)
                                  .set(&Contact::city, contact.city)
                                  .set(&Contact::country, contact.country)
                                  .set(&Contact::taxNumber, contact.taxNumber)
                                  .set(&Contact::receivableAccountId, std::nullopt)
                                  .set(&Contact::payableAccountId, std::nullopt)
                                  .set(&Contact::creditLimit, contact.creditLimit)
                                  .set(&Contact::paymentTermDays, contact.paymentTermDays)
                                  .set(&Contact::defaultCoveragePercent, contact.defaultCoveragePercent)
                                  .set(&Contact::priceLevel, contact.priceLevel)
                                  .set(&Contact::notes, contact.notes)
                                  .set(&Contact::createdAt, now)
                                  .set(&Contact::updatedAt, now));
        // Read back so that the audit row and the caller see what the table holds, not what was
        // asked for. The row was inserted just above, so the result has a value.
        const Contact stored = *getContact(id);
        // The code starts as null and is filled in below, so the key is present in the audit value
        // even for a contact without a code.
        nlohmann::ordered_json value = {{"name", stored.name.toStdString()},
                                        {"contactType", stored.contactType.toStdString()},
                                        {"code", nullptr}};
        if (stored.code)
            value["code"] = stored.code->toStdString();
        _log(QStringLiteral("create"), stored, value);
        return stored;
    });
}

// Writes only the fields given or cleared, then reads the row back for the caller. The audit row
// of an update carries no new values, only which contact was changed.
Contact ContactRepository::updateContact(const QString& id, const ContactChanges& changes) const {
    return _db.transaction([&] {
        ContactsCompanion cs;
        setContactFieldIfGiven(cs, &Contact::name, changes.name);
        setContactFieldIfGiven(cs, &Contact::nameAr, changes.nameAr);
        setContactFieldIfGiven(cs, &Contact::contactType, changes.contactType);
        setContactFieldIfGiven(cs, &Contact::code, changes.code);
        setOrClearContactText(cs, &Contact::phone, changes.phone, changes.clear.phone);
        setOrClearContactText(cs, &Contact::mobile, changes.mobile, changes.clear.mobile);
        setOrClearContactText(cs, &Contact::email, changes.email, changes.clear.email);
        setOrClearContactText(cs, &Contact::address, changes.address, changes.clear.address);
        setOrClearContactText(cs, &Contact::city, changes.city, changes.clear.city);
        setContactFieldIfGiven(cs, &Contact::country, changes.country);
        setOrClearContactText(cs, &Contact::taxNumber, changes.taxNumber, changes.clear.taxNumber);
        setContactFieldIfGiven(cs, &Contact::creditLimit, changes.creditLimit);
        setContactFieldIfGiven(cs, &Contact::paymentTermDays, changes.paymentTermDays);
        setContactFieldIfGiven(cs, &Contact::defaultCoveragePercent, changes.defaultCoveragePercent);
        setContactFieldIfGiven(cs, &Contact::priceLevel, changes.priceLevel);
        setOrClearContactText(cs, &Contact::notes, changes.notes, changes.clear.notes);
        setContactFieldIfGiven(cs, &Contact::isActive, changes.isActive);
        // These two columns are set even when no field was given, so the update always has
        // something to write. Clearing is_synced marks the row as changed since it was last
        // synced.
        cs.set(&Contact::updatedAt, _clock.now()).set(&Contact::isSynced, false);
        // The count of matched rows doubles as the existence check. Without it an unknown id would
        // pass unnoticed here and fail at the dereference below.
        if (_db.contacts().update(cs, QStringLiteral("id = ?"), {id}) == 0)
            throw AppException(kContactMissing);
        const Contact stored = *getContact(id);
        _log(QStringLiteral("update"), stored);
        return stored;
    });
}

Contact ContactRepository::toggleActive(const QString& id) const {
    // The state is read and flipped in one transaction; otherwise two toggles could both read
    // "active" and both write "inactive", losing one of them.
    return _db.transaction([&] {
        const auto contact = getContact(id);
        if (!contact)
            throw AppException(kContactMissing);
        // Goes through updateContact, so the toggle also sets updated_at, clears is_synced and is
        // logged as an "update".
        return updateContact(id, {.isActive = !contact->isActive});
    });
}

// Marks the contact as deleted and keeps its row, so debts and payments that refer to it still
// find it. Lists leave it out through their deleted_at condition.
void ContactRepository::deleteContact(const QString& id) const {
    _db.transaction([&] {
        const auto contact = getContact(id);
        // Checked before anything is written, and in the same transaction as the write, so no debt
        // can be opened between the check and the deletion.
        if (contactHasOpenDebts(_db, id))
            throw AppException(kContactHasOpenDebts);
        if (!contact)
            return;
        // A deletion leaves updated_at alone: it records edits, not removal.
        _db.contacts().update(
            ContactsCompanion().set(&Contact::deletedAt, _clock.now()).set(&Contact::isSynced, false),
            QStringLiteral("id = ?"), {id});
        // The copy read before the deletion is good enough here, as _log takes only the name, the
        // id and the company from it.
        _log(QStringLiteral("delete"), *contact);
    });
}

// Looks up by id alone: inactive contacts and those marked deleted are returned too, unlike in the
// lists.
std::optional<Contact> ContactRepository::getContact(const QString& id) const {
    return _db.contacts().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

std::vector<Contact> ContactRepository::getContacts(const QString& tenantId,
                                                    const ContactFilter& filter) const {
    return selectContacts(_db, tenantId, filter);
}

std::unique_ptr<ContactRepository::ContactsWatch>
ContactRepository::watchContacts(const QString& tenantId) const {
    AppDatabase* db = &_db;
    // Reads with the default filter and runs again on changes to contacts only. The query holds
    // the database pointer and a copy of the company id, so the watch does not depend on this
    // repository staying alive.
    return std::make_unique<ContactsWatch>(_db, QSet<QString>{QStringLiteral("contacts")},
                                           [db, tenantId] { return selectContacts(*db, tenantId, {}); });
}

std::optional<ContactWithBalance> ContactRepository::getContactWithBalance(const QString& contactId) const {
    // One transaction, so the contact and its balances come from the same state of the database.
    // The return type is spelled out because the two return statements have different types.
    return _db.transaction([&]() -> std::optional<ContactWithBalance> {
        auto contact = getContact(contactId);
        if (!contact)
            return std::nullopt;
        // CASE without ELSE gives NULL for debts of the other type, which TOTAL skips, and TOTAL
        // gives 0.0 where SUM would give NULL. A remaining 100 at rate 5 adds 500; with no rate it
        // adds 100. The two directions are kept apart, not netted.
        const auto sums = _db.select(
            QStringLiteral("SELECT TOTAL(CASE WHEN debt_type = ? THEN %1 END), "
                           "TOTAL(CASE WHEN debt_type = ? THEN %1 END) FROM debts "
                           "WHERE contact_id = ? AND status IN ('open', 'partial') AND deleted_at IS NULL")
                .arg(kOpenBaseRemaining),
            {debt_type::receivable.toString(), debt_type::payable.toString(), contactId});
        // An aggregate without GROUP BY returns exactly one row even when no debt matches, so
        // at(0) holds for a contact without debts.
        return ContactWithBalance{std::move(*contact), sums.at(0).at(0).toReal(), sums.at(0).at(1).toReal()};
    });
}

std::vector<ContactWithBalance> ContactRepository::getContactsWithBalance(const QString& tenantId,
                                                                          const ContactFilter& filter) const {
    // The balances of getContactWithBalance for a whole list at once: the
    // company's open debts summed per contact from the small partial index of
    // open debts (paid ones, most of a busy shop's, are never read), then
    // joined to the listed contacts.
    const auto q = contactListSql(tenantId, filter, QStringLiteral("c"));
    // The values follow the order of the ? marks in the text: the two debt types and the company
    // inside the joined subquery, then those of the contact filter, whose WHERE comes last.
    SqlArgs args{debt_type::receivable.toString(), debt_type::payable.toString(), tenantId};
    args.insert(args.end(), q.args.begin(), q.args.end());
    // Debts are summed per contact before the join, so each contact comes out once however many
    // debts it has. The LEFT JOIN keeps contacts without open debts, and COALESCE turns their
    // missing sums into 0. The index hint is followed directly by WHERE, so it must be empty or
    // end in a blank.
    const auto rows = _db.select(
        QStringLiteral("SELECT ") + Contact::schema().selectList(QStringLiteral("c")) +
            QStringLiteral(", COALESCE(b.receivable, 0.0) AS receivable, COALESCE(b.payable, 0.0) AS payable "
                           "FROM contacts c LEFT JOIN (SELECT contact_id, "
                           "TOTAL(CASE WHEN debt_type = ? THEN %1 END) AS receivable, "
                           "TOTAL(CASE WHEN debt_type = ? THEN %1 END) AS payable "
                           "FROM debts %2WHERE tenant_id = ? "
                           "AND status IN ('open', 'partial') AND deleted_at IS NULL GROUP BY contact_id) b "
                           "ON b.contact_id = c.id ")
                .arg(kOpenBaseRemaining, openBalancesIndexHint(_db)) +
            q.where + q.order,
        args);
    std::vector<ContactWithBalance> out;
    // The column positions below are taken from the first row, so an empty result has to leave
    // here.
    if (rows.empty())
        return out;
    out.reserve(rows.size());
    // Positions are looked up by name once and reused, since all rows of one result have the same
    // columns; this spares a lookup per field and row.
    const auto contactAt = Contact::schema().resultIndices(rows.front().names(), QStringLiteral("c"));
    const int receivableAt = rows.front().indexOf(QStringLiteral("receivable"));
    const int payableAt = rows.front().indexOf(QStringLiteral("payable"));
    for (const auto& r : rows) {
        ContactWithBalance& item = out.emplace_back();
        Contact::schema().readInto(&item.contact, r, contactAt);
        item.receivableBalance = r.at(receivableAt).toReal();
        item.payableBalance = r.at(payableAt).toReal();
    }
    return out;
}

// Builds the statement in three steps: debts and payments become entries, the entries are put in
// date order, and the running balance is added up over that order. Paid debts are included, as the
// status is not looked at.
std::vector<ContactStatementEntry> ContactRepository::getContactStatement(const QString& contactId) const {
    return _db.transaction([&] {
        const auto debts = _db.debts().select(
            QStringLiteral("WHERE contact_id = ? AND deleted_at IS NULL ORDER BY debt_date, created_at"),
            {contactId});
        // Each payment needs its debt's type, to know which side it falls on, and its debt's rate.
        // Payments of a deleted debt are left out along with the debt, or they would reduce a
        // balance the debt never raised.
        const auto payments = _db.select(
            QStringLiteral("SELECT ") + DebtPayment::schema().selectList(QStringLiteral("p")) +
                QStringLiteral(
                    ", d.debt_type AS debt_type, d.exchange_rate AS debt_rate FROM debt_payments p "
                    "JOIN debts d ON d.id = p.debt_id "
                    "WHERE d.contact_id = ? AND d.deleted_at IS NULL AND p.deleted_at IS NULL "
                    "ORDER BY p.payment_date, p.created_at"),
            {contactId});

        std::vector<ContactStatementEntry> entries;
        entries.reserve(debts.size() + payments.size());
        for (const Debt& d : debts) {
            ContactStatementEntry& e = entries.emplace_back();
            e.date = d.debtDate;
            e.description = d.description.value_or(QStringLiteral("دين"));
            // The original amount, not the remaining one, because payments have entries of their
            // own. A debt of 100 with 40 paid gives 100 - 40 = 60; starting from the remaining 60
            // would count the payment twice and give 20.
            const double amount = baseAmount(d.originalAmount, d.exchangeRate);
            if (d.debtType == debt_type::receivable)
                e.debit = amount;
            else if (d.debtType == debt_type::payable)
                e.credit = amount;
            e.reference = d.id.left(8);
        }
        for (const auto& row : payments) {
            const auto p = readRow<DebtPayment>(row, QStringLiteral("p"));
            const QString debtType = row[QStringLiteral("debt_type")].toText();
            const auto& rate = row[QStringLiteral("debt_rate")];
            // Converted at the debt's rate, so that a debt paid in full comes back to zero in the
            // base currency. A NULL rate is passed on as absent rather than read as a number.
            const double amount =
                baseAmount(p.amount, rate.isNull() ? std::nullopt : std::optional<double>(rate.toReal()));
            ContactStatementEntry& e = entries.emplace_back();
            e.date = p.paymentDate;
            e.description = p.notes.value_or(QStringLiteral("سداد"));
            // The sides are the reverse of the debt's: paying a payable is a debit, and a payment
            // received on a receivable is a credit.
            if (debtType == debt_type::payable)
                e.debit = amount;
            else if (debtType == debt_type::receivable)
                e.credit = amount;
            e.reference = p.id.left(8);
        }
        // The sort must be stable. Debts were added before payments, so on equal dates a debt
        // stays ahead of its payment, and entries of one kind keep the order of their query.
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const ContactStatementEntry& a, const ContactStatementEntry& b) { return a.date < b.date; });
        // Positive means the contact owes the company. A receivable of 100, a payment of 30 on it
        // and a payable of 50 give 100, 70 and 20. This has to follow the sort, since each balance
        // depends on the entries before it.
        double running = 0.0;
        for (auto& e : entries) {
            running += e.debit - e.credit;
            e.runningBalance = running;
        }
        return entries;
    });
}

ContactStats ContactRepository::getContactStats(const QString& tenantId) const {
    // A comparison yields 1 or 0, so TOTAL over it counts the rows where it holds. Contacts of
    // type `both` count as customers and as vendors: 3 customers, 2 vendors and 1 both give a
    // total of 6, with 4 customers and 3 vendors. Inactive contacts are in all but the last
    // figure.
    const auto rows = _db.select(
        QStringLiteral("SELECT COUNT(*), TOTAL(contact_type IN (?, ?)), TOTAL(contact_type IN (?, ?)), "
                       "TOTAL(is_active = 1) FROM contacts WHERE tenant_id = ? AND deleted_at IS NULL"),
        {contact_type::customer.toString(), contact_type::both.toString(), contact_type::vendor.toString(),
         contact_type::both.toString(), tenantId});
    const auto& r = rows.at(0);
    // TOTAL returns a floating-point number even for whole counts, hence the casts; for a company
    // without contacts it gives 0.0, not NULL. The values are matched to the fields of
    // ContactStats by position, so the columns of the query must keep this order.
    return {r.at(0).toInt(), static_cast<qint64>(r.at(1).toReal()), static_cast<qint64>(r.at(2).toReal()),
            static_cast<qint64>(r.at(3).toReal())};
}

} // namespace tamvoria
