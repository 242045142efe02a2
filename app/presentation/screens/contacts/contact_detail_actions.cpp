// Share text, delete guard and the printed statement.
#include "presentation/screens/contacts/contact_detail_actions.h"

#include "core/services/pdf_service/pdf_service.h"
#include "core/localization/app_text.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "tables/tenants.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/document_progress_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Gathers a contact's statement from the database and turns it into a PDF, and supplies the
// contact's share text, the sum that guards its deletion and the statement's file name.
// printContactStatement() hands makeStatement() to the document dialog as the work to run. That
// work reads contact, entries and company in one database job into a StatementRead, then lays out
// the PDF in the background from the same shared, read-only object. Cancelling and a missing
// contact both end it by an exception before any layout starts.
struct StatementRead {
    std::optional<ContactWithBalance> contact;
    std::vector<ContactStatementEntry> entries;
    std::optional<Tenant> company;
};

// The document's input from a statement read (its contact found): the rows
// copied one by one, thousands for a contact of years, so off the UI thread.
ContactStatementPdfInput statementInput(const StatementRead& loaded) {
    // The contact is dereferenced unchecked, so callers must have ruled out a missing one, as
    // makeStatement() does.
    const Contact& contact = loaded.contact->contact;
    ContactStatementPdfInput input;
    if (loaded.company) {
        input.companyName = loaded.company->companyName;
        input.companyNameAr = loaded.company->companyNameAr;
    }
    input.contactName = contact.name;
    // The mobile number is used only when the contact has no phone value.
    input.contactPhone = contact.phone ? contact.phone : contact.mobile;
    // Falls back to SDG both when there is no company row and when its currency is empty.
    input.currency = loaded.company && !loaded.company->currency.isEmpty() ? loaded.company->currency
                                                                           : QStringLiteral("SDG");
    input.entries.reserve(loaded.entries.size());
    for (const ContactStatementEntry& e : loaded.entries)
        input.entries.push_back({e.date, e.description, e.debit, e.credit, e.runningBalance, e.reference});
    input.receivableBalance = loaded.contact->receivableBalance;
    input.payableBalance = loaded.contact->payableBalance;
    return input;
}

// A contact of another tenant, or any contact while no tenant is signed in, is treated as not
// found. The entries are read only after that check, so a foreign contact's rows are never loaded.
QFuture<MadeDocument> makeStatement(AppDatabase* db, std::shared_ptr<ContactRepository> contacts,
                                    std::optional<QString> tenant, QString contactId, std::shared_ptr<PdfJob> job) {
    // Shared, never copied: the rows pass from the worker to the pool as they were read.
    QFuture<std::shared_ptr<const StatementRead>> read = db->run([db, contacts, id = contactId, tenant] {
        auto r = std::make_shared<StatementRead>();
        r->contact = contacts->getContactWithBalance(id);
        if (r->contact && (!tenant || r->contact->contact.tenantId != *tenant))
            r->contact.reset();
        if (r->contact)
            r->entries = contacts->getContactStatement(id);
        r->company = db->getCurrentTenant();
        return std::shared_ptr<const StatementRead>(std::move(r));
    });
    const std::shared_ptr<const StatementRead> loaded = co_await read;
    // Checked after the read, which doesn't look at the job itself, so a cancel made meanwhile
    // stops the work before the layout.
    if (job->isCancelled())
        throw PdfCancelledError();
    if (!loaded->contact)
        throw AppException(QStringLiteral("جهة الاتصال غير موجودة"));
    // Named from the contact just read, so a recent change of name or code shows in the file name.
    const QString fileName = statementFileName(loaded->contact->contact);
    // The lambda shares ownership of the rows, which keeps them alive while the pool works, and
    // statementInput() runs inside it so that the copying happens there too.
    QFuture<QByteArray> pdf = PdfService::inBackground(
        [loaded] { return PdfService::generateContactStatementPdf(statementInput(*loaded)); }, job);
    const QByteArray bytes = co_await pdf;
    co_return MadeDocument{bytes, fileName};
}

} // namespace

// A contact "Ali" with only the phone 0912 gives the name, an empty line for the code and then the
// phone line; the three empty lines after it are trimmed away.
QString contactShareText(const Contact& c) {
    const auto line = [](const char16_t* label, const std::optional<QString>& value) {
        return value ? QString::fromUtf16(label) + *value : QString();
    };
    const QStringList lines{c.name,
                            line(u"كود: ", c.code),
                            line(u"هاتف: ", c.phone),
                            line(u"جوال: ", c.mobile),
                            line(u"بريد: ", c.email),
                            line(u"عنوان: ", c.address)};
    return lines.join(u'\n').trimmed();
}

// Absolute values keep opposite balances from cancelling: a receivable of 100 and a payable of
// -100 give 200, not 0. Amounts of different currencies are added without conversion, so the
// result tells only whether something is open, not how much is owed.
double openTotalsForDeletion(const std::vector<CurrencyTotal>& receivable, const std::vector<CurrencyTotal>& payable) {
    double sum = 0;
    for (const auto* side : {&receivable, &payable})
        for (const CurrencyTotal& t : *side)
            sum += std::abs(t.total);
    return sum;
}

QString statementFileName(const Contact& contact) {
    // A code of nothing but spaces counts as missing. Without a code, an id starting "3f2a9c1e-77"
    // gives the tag "3f2a9c1e".
    const QString tag = contact.code && !contact.code->trimmed().isEmpty() ? *contact.code : contact.id.left(8);
    return QStringLiteral("كشف_حساب_") + contact.name + u'_' + tag + QStringLiteral(".pdf");
}

// The tenant is read once, when the printing starts, and the contact id is copied into the lambda
// because the work goes on after this call has returned and the caller's reference may be gone.
QFuture<void> printContactStatement(const ScreenContext& context, QWidget* screen, const QString& contactId) {
    ProviderContainer& c = context.container;
    return makeLongDocument(
        {.progressName = QStringLiteral("statementWaitDialog"),
         .actions = {.screen = screen,
                     .platform = holdValue(c, pdfDeliveryPlatformProvider).get(),
                     .locale = context.locale},
         .make =
             [db = &c.read(databaseProvider), contacts = holdValue(c, contactRepositoryProvider),
              tenant = c.read(currentTenantIdProvider), contactId](std::shared_ptr<PdfJob> job) {
                 return makeStatement(db, contacts, tenant, contactId, std::move(job));
             },
         .failurePrefix = QStringLiteral("فشل إعداد كشف الحساب: ")});
}

} // namespace tamvoria
