// The money flows over a real company: the invoice screens' window with an
// insured sale (the patient's and the insurer's parts), purchases, and the
// look into what was stored (payments per debt, transfers, the file's health).
#pragma once

#include "../invoices/invoice_screens_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace tamvoria::test {

class PaymentsTest : public InvoiceScreensTest {
  protected:
    // Routes to `screen` show the real screen (others are only recorded).
    void showScreen(const QString& screen,
                    QWidget* (*build)(const ScreenRequest&, const RouteState&, const ScreenContext&)) {
        otherScreen = [screen, build](const ScreenRequest& r, const RouteState& s,
                                      const ScreenContext& context) -> QWidget* {
            return r.screen == screen ? build(r, s, context) : nullptr;
        };
    }
    // A sale of `total` to a patient with `coverage` percent on an insurer.
    Invoice insuredSale(double total, double coverage = 60, const QString& reference = QStringLiteral("CL-1"),
                        const QString& insurerName = QStringLiteral("Nile Insurance"),
                        const QString& patientName = QStringLiteral("Amna")) {
        if (!patients.contains(patientName))
            patients.insert(patientName, customer(patientName));
        const Contact patient = patients.value(patientName);
        const Contact insurer = insurerFor(insurerName);
        AllowDatabaseOnUiThread seeding;
        return invoices().createSalesInvoice(
            {.customerId = patient.id,
             .currency = QStringLiteral("SDG"),
             .insurance = InsuranceSaleInput{.insurerContactId = insurer.id,
                                             .coveragePercent = coverage,
                                             .claimReference = reference},
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = total}},
             .tenantId = QStringLiteral("t1")});
    }
    Contact insurerFor(const QString& name) {
        if (!insurers.contains(name))
            insurers.insert(name, customer(name, QStringLiteral("insurer")));
        return insurers.value(name);
    }
    Invoice purchase(double total) {
        const Contact supplier = customer(QStringLiteral("Supplier"), QStringLiteral("supplier"));
        AllowDatabaseOnUiThread seeding;
        return invoices().createPurchaseInvoice(
            {.supplierId = supplier.id,
             .currency = QStringLiteral("SDG"),
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("stock"), .quantity = 1, .unitPrice = total}},
             .tenantId = QStringLiteral("t1")});
    }
    // A payment on the patient's part of an insured sale.
    void payPatient(const Invoice& invoice, double amount) {
        AllowDatabaseOnUiThread seeding;
        invoices().recordPayment(invoice.id, QStringLiteral("cash"), QStringLiteral("t1"), amount,
                                 {.targetDebtId = invoice.debtId});
    }
    std::vector<InvoiceReceivableTarget> targets(const Invoice& invoice) {
        AllowDatabaseOnUiThread reading;
        return invoices().getInvoiceReceivableTargets(invoice.id);
    }
    double remainingOfDebt(const std::optional<QString>& debtId) {
        AllowDatabaseOnUiThread reading;
        return database()
            .select(QStringLiteral("SELECT remaining_amount FROM debts WHERE id = ?"), {*debtId})
            .at(0)
            .at(0)
            .toReal();
    }
    // "method amount" of every payment of the debt, in the order recorded.
    QStringList paymentsOf(const std::optional<QString>& debtId) {
        AllowDatabaseOnUiThread reading;
        QStringList out;
        for (const auto& r :
             database().select(QStringLiteral("SELECT payment_method, amount FROM debt_payments "
                                              "WHERE debt_id = ? ORDER BY rowid"),
                               {debtId.value_or(QString())}))
            out << r.at(0).toText() + u' ' + QString::number(r.at(1).toReal());
        return out;
    }
    int rows(const QString& sql) {
        AllowDatabaseOnUiThread reading;
        return database().select(sql).at(0).at(0).toInt();
    }
    void expectHealthyFile() {
        AllowDatabaseOnUiThread reading;
        EXPECT_EQ(database().select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
                  QStringLiteral("ok"));
    }
    InvoiceDetailsSheet* openInvoice(const Invoice& invoice, int width = 1280,
                                     const QLocale& loc = QLocale(QLocale::Arabic)) {
        InvoicesScreen* s = openAt(QStringLiteral("/invoices?open=") + invoice.id, width, loc);
        if (!s)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return s->openDetailsSheet() != nullptr; }));
        return details(s);
    }
    // The sheet closed (its host deletes it once closed).
    static bool closed(const QPointer<InvoiceDetailsSheet>& sheet) { return !sheet || !sheet->isShown(); }
    // The visible dialog of that name, once it is there.
    QWidget* dialogNamed(const char* name) {
        QWidget* d = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (d = shown(QString::fromLatin1(name))) != nullptr; })) << name;
        return d;
    }
    void type(QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_TRUE(edit) << field;
        edit->setText(text);
    }

    QHash<QString, Contact> insurers;
    QHash<QString, Contact> patients;
};

} // namespace tamvoria::test
