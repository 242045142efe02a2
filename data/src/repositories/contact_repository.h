// ContactRepository: the parties a company deals with (customers, vendors,
// parties that are both, insurers): creation with a generated code, edits,
// the active switch, soft deletion guarded by open debts, the lists, and the
// read models of the contact screens (balances, statement, counts).
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/contacts.h"

#include <functional>
#include <memory>

namespace tamvoria {

class AuditService;

// Arguments of ContactRepository::createContact. Without a code, the next one
// of the type's prefix is generated ("CUS0001", "VEN0001", "CON0001").
struct NewContact {
    QString tenantId{};
    QString name{};
    QString contactType{};
    std::optional<QString> code{};
    std::optional<QString> nameAr{};
    std::optional<QString> phone{};
    std::optional<QString> mobile{};
    std::optional<QString> email{};
    std::optional<QString> address{};
    std::optional<QString> city{};
    std::optional<QString> country{};
    std::optional<QString> taxNumber{};
    std::optional<QString> notes{};
    double creditLimit = 0.0;
    qint64 paymentTermDays = 0;
    QString priceLevel = QStringLiteral("retail");
    std::optional<double> defaultCoveragePercent{};
};

// The optional texts an edit may empty (stored as none).
struct ContactTextClears {
    bool phone = false;
    bool mobile = false;
    bool email = false;
    bool address = false;
    bool city = false;
    bool taxNumber = false;
    bool notes = false;
};

// Arguments of ContactRepository::updateContact: only the given fields are
// written; an optional text is emptied only when `clear` names it (and no
// value is given for it), so an edit never loses a column by accident.
struct ContactChanges {
    std::optional<QString> name{};
    std::optional<QString> nameAr{};
    std::optional<QString> contactType{};
    std::optional<QString> code{};
    std::optional<QString> phone{};
    std::optional<QString> mobile{};
    std::optional<QString> email{};
    std::optional<QString> address{};
    std::optional<QString> city{};
    std::optional<QString> country{};
    std::optional<QString> taxNumber{};
    std::optional<double> creditLimit{};
    std::optional<qint64> paymentTermDays{};
    std::optional<double> defaultCoveragePercent{};
    std::optional<QString> priceLevel{};
    std::optional<QString> notes{};
    std::optional<bool> isActive{};
    ContactTextClears clear{};
};

// Filters of ContactRepository::getContacts. A type of "customer" or "vendor"
// also takes in "both"; "insurer" only insurers; none or "all" every type.
struct ContactFilter {
    bool includeInactive = false;
    std::optional<QString> type{};
};

// Open receivable and payable balances in the base currency: remaining amounts
// of the contact's live "open" and "partial" debts, each at its debt's booked
// rate (1 without one), as the debt totals count them.
struct ContactWithBalance {
    Contact contact;
    double receivableBalance = 0.0;
    double payableBalance = 0.0;
    bool operator==(const ContactWithBalance&) const = default;
};

// One line of a contact's statement in the base currency: a debt and its
// payments at the debt's booked rate. A receivable debt and a payment on a
// payable are debits; runningBalance is debit minus credit up to this line.
struct ContactStatementEntry {
    QDateTime date;
    QString description;
    double debit = 0.0;
    double credit = 0.0;
    QString reference; // the first 8 characters of the debt's or payment's id
    double runningBalance = 0.0;
};

// Counts over the company's live contacts; a "both" counts as customer and vendor.
struct ContactStats {
    qint64 total = 0;
    qint64 customers = 0;
    qint64 vendors = 0;
    qint64 active = 0;
    bool operator==(const ContactStats&) const = default;
};

class ContactRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using ContactsWatch = QueryWatch<std::vector<Contact>>;

    // Without an audit service nothing is logged.
    ContactRepository(AppDatabase& db, Clock& clock, const AuditService* audit = nullptr,
                      IdGenerator newIdFn = &newId);

    Contact createContact(const NewContact& contact) const;
    // Matches by id alone, deleted rows too. Missing: "جهة الاتصال غير موجودة".
    Contact updateContact(const QString& id, const ContactChanges& changes) const;
    // Missing: "جهة الاتصال غير موجودة".
    Contact toggleActive(const QString& id) const;
    // Refused while the contact has a live "open" or "partial" debt with more
    // than 0.0005 remaining. A missing contact is no error.
    void deleteContact(const QString& id) const;

    // By id alone: another company's and deleted rows are found too.
    std::optional<Contact> getContact(const QString& id) const;
    // Live contacts of the company by name.
    std::vector<Contact> getContacts(const QString& tenantId, const ContactFilter& filter = {}) const;
    // The active contacts of the company by name, re-read after every change of
    // the contacts table. The caller owns the watch.
    std::unique_ptr<ContactsWatch> watchContacts(const QString& tenantId) const;

    std::optional<ContactWithBalance> getContactWithBalance(const QString& contactId) const;
    // getContacts with the balances of getContactWithBalance, in one grouped query.
    std::vector<ContactWithBalance> getContactsWithBalance(const QString& tenantId,
                                                           const ContactFilter& filter = {}) const;
    // Every live debt (any status) and every payment not reversed, by date.
    std::vector<ContactStatementEntry> getContactStatement(const QString& contactId) const;
    ContactStats getContactStats(const QString& tenantId) const;

  private:
    void _log(const QString& action, const Contact& contact,
              const std::optional<nlohmann::ordered_json>& newValue = std::nullopt) const;

    AppDatabase& _db;
    Clock& _clock;
    const AuditService* _audit;
    IdGenerator _newId;
};

} // namespace tamvoria
