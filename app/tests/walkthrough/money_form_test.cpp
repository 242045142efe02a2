// Every amount of the books, the reports, the stock card, a count, a
// warehouse, a contact's statement, the dashboard's day figure, the counter's
// dialogs, the insurance claims, an invoice's payment dialogs and the bank-app
// transfer verifier in the one money form of the language: the currency's
// decimals (a Kuwaiti dinar has three: 0.125 never reads 0.13, a column never
// loses its fils), thousands grouped, and the label the other screens give it
// ("د.ك" in Arabic, "KWD" in English) drawn to the right of its figure; the
// stock card's dense table keeps the decimals and grouping without the label.
// In Arabic and English, nothing cut off, with a screenshot of each for a
// person to look at.
#include "../accounts/books_screen_fixture.h"
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "money_look_support.h"
#include "painted_texts.h"
#include "presentation/screens/contacts/previous_balance_card.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "presentation/screens/payments/transfer_verifier_screen.h"
#include "presentation/screens/pos/cart_line_list.h"
#include "presentation/screens/pos/cart_panel.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "providers/pos_provider.h"
#include "repositories/bank_transaction_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "services/stock_service.h"
#include "tables/tenants.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QScrollArea>
#include <QTabWidget>

#include <functional>

namespace tamvoria::test {
namespace money_form_tests {

// What bounds a wait for a screen's state: a hang, never the time the state
// is expected to take on a loaded machine.
constexpr int kHangBound = 60000;

QString plain(QString text) {
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return text;
}

// A text on screen and how it is drawn there.
struct Shown {
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The company's money as the screens should show it.
struct Money {
    QString code;
    int decimals = 2;
    QString symbol(const QLocale& locale) const { return currencySymbolIn(locale, code); }
};

// The amounts written in `text`: each number with a decimal point and the
// word after it, if any ("1,250.750 د.ك", or "1250.75" alone).
QStringList amountsIn(const QString& text) {
    static const QRegularExpression amount(QStringLiteral("-?\\d[\\d,]*\\.\\d+(?: [^\\s\\d/()-]+)?"));
    QStringList out;
    for (auto it = amount.globalMatch(plain(text)); it.hasNext();)
        out << it.next().captured();
    return out;
}

// One screen of the sweep: where it is, how it is reached, which texts on it
// hold amounts, and the figures among them that must be there.
struct Scene {
    QString name;
    std::function<QWidget*()> open; // the part of the window to read, once shown
    std::function<std::vector<Shown>(QWidget*)> amounts;
    QStringList figures; // "0.125", "-1.000": each must show as a whole amount
    // Figures of a table too dense for a label in each cell: the currency's
    // decimals and grouping without the label.
    std::function<std::vector<Shown>(QWidget*)> bareFigures = {};
};

class MoneyFormTest : public BooksScreenFixture {
  protected:
    // Products, a purchase, a sale on credit partly paid and a few entries
    // whose amounts have fils: 0.125 and 1,250.750.
    void seedKuwaiti() {
        seedCompany(QStringLiteral("KWD"));
        seedChart();
        post({{cash, 1250.75, 0, std::nullopt}, {capital, 0, 1250.75, std::nullopt}}, QStringLiteral("Capital"));
        rentEntry = post({{rent, 0.125, 0, std::nullopt}, {cash, 0, 0.125, std::nullopt}}, QStringLiteral("Rent"))
                        .transaction.id;
        post({{cash, 1, 0, std::nullopt}, {bank, 0, 1, std::nullopt}}, QStringLiteral("Transfer"));
        draftEntry = post({{rent, 1250.75, 0, std::nullopt}, {cash, 0, 1250.75, std::nullopt}},
                          QStringLiteral("Draft"), false)
                         .transaction.id;
        AllowDatabaseOnUiThread seeding;
        warehouse = books().read(inventoryRepositoryProvider)
                        .createWarehouse({.code = QStringLiteral("MAIN"), .isDefault = true,
                                          .name = QStringLiteral("Main store"), .tenantId = QStringLiteral("t1")})
                        .id;
        tea = product(QStringLiteral("Tea"), QStringLiteral("KWD"), 1250.75, 4, 0.125);
        // Nine at 0.125, one of them found missing by the count.
        salt = product(QStringLiteral("Salt"), QStringLiteral("KWD"), 0.125, 9, 0.125);
        StockCountRepository& counts = books().read(stockCountRepositoryProvider);
        count = counts.createCount({.tenantId = QStringLiteral("t1")}).id;
        const auto sheet = counts.getCountWithLines(count);
        for (const auto& line : sheet->lines)
            if (line.line.productId == salt->id)
                counts.setCounted(line.line.id, 8);
        const Contact supplier = contact(QStringLiteral("Gulf Trading"), QStringLiteral("vendor"));
        books().read(invoiceServiceProvider)
            .createPurchaseInvoice({.supplierId = supplier.id,
                                    .currency = QStringLiteral("KWD"),
                                    .invoiceDate = clock.now(),
                                    .lines = {{.productId = tea->id,
                                               .description = QStringLiteral("Tea"),
                                               .quantity = 1,
                                               .unitPrice = 1250.75}},
                                    .tenantId = QStringLiteral("t1")});
        customer = sale(QStringLiteral("KWD"), 1250.75, 0.125);
    }
    // A sale on credit of 2,600 and a cash box of 5,619.75.
    void seedSudanese() {
        seedCompany(QStringLiteral("SDG"));
        seedChart();
        post({{rent, 4380.25, 0, std::nullopt}, {cash, 0, 4380.25, std::nullopt}}, QStringLiteral("Rent"));
        AllowDatabaseOnUiThread seeding;
        tea = product(QStringLiteral("Tea"), QStringLiteral("SDG"), 2600, 10, 1);
        customer = sale(QStringLiteral("SDG"), 2600, 0);
    }

    // An insured sale of 2,501.500, half of it the insurer's, whose part was
    // paid down to 0.125; a bank-app transfer of 0.125 waiting.
    void seedKuwaitiClaims() {
        seedCompany(QStringLiteral("KWD"));
        seedChart();
        AllowDatabaseOnUiThread seeding;
        const Contact patient = contact(QStringLiteral("Amna"), QStringLiteral("customer"));
        const Contact insurer = contact(QStringLiteral("Gulf Insurance"), QStringLiteral("insurer"));
        InvoiceService& invoices = books().read(invoiceServiceProvider);
        claimed = invoices.createSalesInvoice(
            {.customerId = patient.id,
             .currency = QStringLiteral("KWD"),
             .insurance = InsuranceSaleInput{.insurerContactId = insurer.id,
                                             .coveragePercent = 50,
                                             .claimReference = QStringLiteral("CL-1")},
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("Order"), .quantity = 1, .unitPrice = 2501.5}},
             .tenantId = QStringLiteral("t1")});
        invoices.recordPayment(claimed.id, QStringLiteral("bank"), QStringLiteral("t1"), 1250.625,
                               {.targetDebtId = claimed.insurerDebtId});
        patientLeft = 1250.75;
        books()
            .read(databaseProvider)
            .execute(QStringLiteral("INSERT INTO bank_transactions (id, tenant_id, reference_number, amount, "
                                    "currency, verification_method, status, created_at, updated_at) VALUES "
                                    "('p1', 't1', '998877665', 0.125, 'KWD', 'ocr', 'pending', ?, ?)"),
                     {clock.now(), clock.now()});
    }

    std::shared_ptr<const Product> product(const QString& name, const QString& currency, double price,
                                           double stock, double cost) {
        ProductRepository& products = books().read(productRepositoryProvider);
        const Product made = products.createProduct(
            {.currency = currency, .name = name, .tenantId = QStringLiteral("t1"), .costPrice = cost,
             .unitPrice = price});
        books().read(inventoryRepositoryProvider).syncProductInventoryItem(made);
        books().read(stockServiceProvider).recordOpeningStock(made, stock, cost);
        return std::make_shared<const Product>(*products.getProduct(made.id));
    }
    Contact contact(const QString& name, const QString& type) {
        return books().read(contactRepositoryProvider)
            .createContact({.tenantId = QStringLiteral("t1"), .name = name, .contactType = type});
    }
    // A customer who bought `amount` on credit today and paid `paid` of it.
    QString sale(const QString& currency, double amount, double paid) {
        const Contact buyer = contact(QStringLiteral("Salma"), QStringLiteral("customer"));
        InvoiceService& invoices = books().read(invoiceServiceProvider);
        const Invoice invoice = invoices.createSalesInvoice(
            {.customerId = buyer.id,
             .currency = currency,
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("Order"), .quantity = 1, .unitPrice = amount}},
             .tenantId = QStringLiteral("t1")});
        if (paid > 0)
            invoices.recordPayment(invoice.id, QStringLiteral("cash"), QStringLiteral("t1"), paid);
        return buyer.id;
    }

    void openWindow(const QLocale& locale) {
        books();
        window.reset();
        settle();
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed, kHangBound));
        window->resize(1440, 900);
        settle();
    }
    // The routed page at `location`.
    QWidget* go(const QString& location) {
        window->router().go(location);
        settle();
        return window->router().currentPage();
    }

    // What a scene reads.
    static std::vector<Shown> labels(QWidget* root, const QStringList& names) {
        std::vector<Shown> out;
        for (const QString& name : names)
            for (QLabel* l : root->findChildren<QLabel*>(name))
                if (l->isVisibleTo(root) && !l->text().isEmpty())
                    out.push_back({l->text(), l->font(), l->layoutDirection()});
        return out;
    }
    // The non-empty cells of `columns` of the item view named `name` (or the one inside the widget of that name).
    static std::vector<Shown> cells(QWidget* root, const QString& name, const std::vector<int>& columns) {
        std::vector<Shown> out;
        QWidget* holder = root->findChild<QWidget*>(name);
        auto* view = qobject_cast<QAbstractItemView*>(holder);
        if (!view && holder)
            view = holder->findChild<QAbstractItemView*>();
        if (!view || !view->model())
            return out;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column : columns) {
                const QModelIndex cell = model->index(row, column);
                const QString text = cell.data().toString();
                if (text.isEmpty() || text == QStringLiteral("-"))
                    continue;
                const QVariant font = cell.data(Qt::FontRole);
                out.push_back({text, font.isValid() ? font.value<QFont>() : view->font(), view->layoutDirection()});
            }
        return out;
    }
    static std::vector<Shown> joined(std::vector<Shown> a, const std::vector<Shown>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The entries of the drop-down named `name`.
    static std::vector<Shown> entries(QWidget* root, const QString& name) {
        std::vector<Shown> out;
        if (auto* box = root->findChild<QComboBox*>(name))
            for (int i = 0; i < box->count(); ++i)
                out.push_back({box->itemText(i), box->font(), box->layoutDirection()});
        return out;
    }
    // The texts of the shown buttons whose names start with `prefix`.
    static std::vector<Shown> buttons(QWidget* root, const QString& prefix) {
        std::vector<Shown> out;
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(prefix) && b->isVisibleTo(root))
                out.push_back({b->text(), b->font(), b->layoutDirection()});
        return out;
    }
    // The second lines of the cards of the list named `name`.
    static std::vector<Shown> subtitles(QWidget* root, const QString& name) {
        std::vector<Shown> out;
        if (auto* list = root->findChild<QAbstractItemView*>(name))
            for (int row = 0; row < list->model()->rowCount(); ++row)
                out.push_back({list->model()->index(row, 0).data(card_roles::subtitle).toString(),
                               list->font(), list->layoutDirection()});
        return out;
    }

    // The screens of the sweep over the seeded Kuwaiti shop.
    std::vector<Scene> kuwaitiScenes() {
        const auto page = [this](const QString& location) { return [this, location] { return go(location); }; };
        return {
            {QStringLiteral("stock_card"),
             [this] {
                 QWidget* detail = go(QStringLiteral("/products/") + tea->id);
                 // The stock card's tab comes with the product, read off the UI thread.
                 QTabWidget* tabs = nullptr;
                 waitUntil(
                     [&] {
                         tabs = detail ? detail->findChild<QTabWidget*>(QStringLiteral("productDetailTabs")) : nullptr;
                         return tabs && tabs->count() > 1;
                     },
                     kHangBound);
                 if (tabs)
                     tabs->setCurrentIndex(1);
                 settle();
                 return detail;
             },
             [](QWidget* root) {
                 return labels(root, {QStringLiteral("stockCardAverageFigure"), QStringLiteral("stockCardOpeningValue"),
                                      QStringLiteral("stockCardClosingValue")});
             },
             {QStringLiteral("0.125"), QStringLiteral("1,250.750"), QStringLiteral("250.250"),
              QStringLiteral("0.500"), QStringLiteral("1,251.250")},
             [](QWidget* root) { return cells(root, QStringLiteral("stockCardTable"), {5, 7, 8}); }},
            {QStringLiteral("trial_balance"), page(QStringLiteral("/reports")),
             [](QWidget* root) {
                 std::vector<Shown> out =
                     labels(root, {QStringLiteral("totalDebitAmount"), QStringLiteral("totalCreditAmount"),
                                   QStringLiteral("totalsDebit"), QStringLiteral("totalsCredit")});
                 if (auto* list = root->findChild<QListView*>(QStringLiteral("trialBalanceList")))
                     for (int row = 0; row < list->model()->rowCount(); ++row)
                         out.push_back({list->model()->index(row, 0).data().toString(), list->font(),
                                        list->layoutDirection()});
                 return out;
             },
             {QStringLiteral("0.125"), QStringLiteral("1,250.750"), QStringLiteral("13,754.875")}},
            {QStringLiteral("warehouse"), [this] { return go(QStringLiteral("/warehouses/") + warehouse); },
             [](QWidget* root) { return labels(root, {QStringLiteral("warehouseTotalValue")}); },
             {QStringLiteral("1,252.375")}},
            {QStringLiteral("stock_count"), [this] { return go(QStringLiteral("/stock-counts/") + count); },
             [](QWidget* root) {
                 return labels(root, {QStringLiteral("stockCountGain"), QStringLiteral("stockCountLoss")});
             },
             {QStringLiteral("0.000"), QStringLiteral("0.125")}},
            {QStringLiteral("accounts_list"), page(QStringLiteral("/accounts")),
             [](QWidget* root) { return cells(root, QStringLiteral("accountsTable"), {3}); },
             {QStringLiteral("0.125"), QStringLiteral("-1.000"), QStringLiteral("11,251.750")}},
            {QStringLiteral("account_statement"), [this] { return go(QStringLiteral("/accounts/") + cash); },
             [](QWidget* root) {
                 return joined(labels(root, {QStringLiteral("currentBalance")}),
                               cells(root, QStringLiteral("statementTable"), {3, 4, 5}));
             },
             {QStringLiteral("11,251.750"), QStringLiteral("1,250.750"), QStringLiteral("0.125")}},
            {QStringLiteral("account_statement_negative"), [this] { return go(QStringLiteral("/accounts/") + bank); },
             [](QWidget* root) { return labels(root, {QStringLiteral("currentBalance")}); },
             {QStringLiteral("-1.000")}},
            {QStringLiteral("contact_statement"), [this] { return go(QStringLiteral("/contacts/") + customer); },
             [](QWidget* root) {
                 return joined(labels(root, {QStringLiteral("footerDebit"), QStringLiteral("footerCredit"),
                                             QStringLiteral("footerBalance")}),
                               cells(root, QStringLiteral("statementTable"), {2, 3, 4}));
             },
             {QStringLiteral("1,250.750"), QStringLiteral("0.125"), QStringLiteral("1,250.625")}},
            {QStringLiteral("journal_entry"), [this] { return go(QStringLiteral("/transactions/") + rentEntry); },
             [](QWidget* root) {
                 std::vector<Shown> out = labels(
                     root, {QStringLiteral("lineDebit_1"), QStringLiteral("lineCredit_2"),
                            QStringLiteral("linesTotalDebit"), QStringLiteral("linesTotalCredit")});
                 // "0.125 د.ك / 0.125 د.ك": one amount a side.
                 for (const Shown& total : labels(root, {QStringLiteral("factTotal")}))
                     for (const QString& side : total.text.split(QStringLiteral(" / ")))
                         out.push_back({side, total.font, total.direction});
                 return out;
             },
             {QStringLiteral("0.125")}},
            {QStringLiteral("journal_entry_form"),
             [this] { return go(QStringLiteral("/transactions/") + draftEntry + QStringLiteral("/edit")); },
             [](QWidget* root) {
                 return labels(root, {QStringLiteral("totalDebitText"), QStringLiteral("totalCreditText")});
             },
             {QStringLiteral("1,250.750")}},
            {QStringLiteral("cart_discount"), [this] { return cartDiscountDialog(); },
             [](QWidget* dialog) { return labels(dialog, {QStringLiteral("fieldNote")}); },
             {QStringLiteral("1,250.750")}},
        };
    }

    // The screens of the insured sale in the Kuwaiti shop: the claims, the
    // settling of one, the invoice's payer choice and payment dialog, and the
    // transfer verifier opened for the patient's part, which stays open.
    std::vector<Scene> claimScenes() {
        const QString patient = formatMoney(QStringLiteral("KWD"), patientLeft);
        const QString invoiceLeft = formatMoney(QStringLiteral("KWD"), patientLeft + 0.125);
        return {
            {QStringLiteral("insurance_claims"),
             [this] { return go(QStringLiteral("/insurance-claims")); },
             [](QWidget* root) {
                 return joined(joined(labels(root, {QStringLiteral("claimsOwedCardValue"),
                                                    QStringLiteral("claimsCoverageCardValue"),
                                                    QStringLiteral("claimsPatientsCardValue")}),
                                      buttons(root, QStringLiteral("insurerChip_"))),
                               cells(root, QStringLiteral("claimsTable"), {5, 6}));
             },
             {QStringLiteral("0.125"), QStringLiteral("1,250.750"), patient}},
            {QStringLiteral("claim_settlement"),
             [this]() -> QWidget* {
                 auto* claims = qobject_cast<InsuranceClaimsScreen*>(go(QStringLiteral("/insurance-claims")));
                 if (!claims || !waitUntil([&] { return !claims->shownClaims().empty(); }, kHangBound))
                     return nullptr;
                 claims->settle(claims->shownClaims().front());
                 return dialogNamed("claimSettlementDialog", kHangBound);
             },
             [](QWidget* dialog) { return labels(dialog, {QStringLiteral("settlementRemaining")}); },
             {QStringLiteral("0.125")}},
            {QStringLiteral("payer_choice"),
             [this] { return fromClaimedSale("verifyBankakButton", "payerChoiceDialog"); },
             [](QWidget* dialog) { return entries(dialog, QStringLiteral("payerChoice")); },
             {patient, QStringLiteral("0.125")}},
            {QStringLiteral("invoice_payment"),
             [this] { return fromClaimedSale("recordPaymentButton", "invoicePaymentDialog"); },
             [](QWidget* dialog) {
                 return joined(labels(dialog, {QStringLiteral("paymentRemaining")}),
                               entries(dialog, QStringLiteral("payerChoice")));
             },
             {invoiceLeft, patient, QStringLiteral("0.125")}},
            {QStringLiteral("transfer_verifier"),
             [this] { return verifierForThePatient(); },
             [](QWidget* root) { return labels(root, {QStringLiteral("expectedAmountText")}); },
             {patient}},
        };
    }
    // The transfers waiting, listed by the verifier opened on its own.
    Scene pendingTransfers() {
        return {QStringLiteral("pending_transfers"),
                [this]() -> QWidget* {
                    QWidget* page = go(QStringLiteral("/verify-transfer"));
                    auto* all = page ? page->findChild<QAbstractButton*>(QStringLiteral("showPendingButton"))
                                     : nullptr;
                    if (!all || !waitUntil([&] { return all->isVisible(); }, kHangBound))
                        return nullptr;
                    all->click();
                    return dialogNamed("pendingTransfersDialog", kHangBound);
                },
                [](QWidget* dialog) { return subtitles(dialog, QStringLiteral("pendingTransfersList")); },
                {QStringLiteral("0.125")}};
    }
    // The insured sale's details, opened from the invoice list, and the dialog
    // its button named `button` opens.
    QWidget* fromClaimedSale(const char* button, const char* dialog) {
        // From elsewhere: the list opens the sheet as it opens, and a dialog closed before may have taken it.
        go(QStringLiteral("/"));
        auto* list = qobject_cast<InvoicesScreen*>(go(QStringLiteral("/invoices?open=") + claimed.id));
        InvoiceDetailsSheet* sheet = nullptr;
        if (!list || !waitUntil([&] { return (sheet = list->openDetailsSheet()) && sheet->isShown(); }, kHangBound))
            return nullptr;
        // The sheet draws its buttons again as its payments come in: the one shown once they are.
        QAbstractButton* pressed = nullptr;
        if (!waitUntil(
                [&] {
                    pressed = sheet->findChild<QAbstractButton*>(QString::fromLatin1(button));
                    return pressed && pressed->isVisible() && pressed->isEnabled();
                },
                kHangBound))
            return nullptr;
        pressed->click();
        QDialog* opened = dialogNamed(dialog, kHangBound);
        // The insurer chosen, for the picture: the longer of the two entries shows.
        if (auto* payers = opened ? opened->findChild<QComboBox*>(QStringLiteral("payerChoice")) : nullptr)
            payers->setCurrentIndex(1);
        return opened;
    }
    // The verifier for the patient's part of the insured sale, chosen in the payer choice.
    QWidget* verifierForThePatient() {
        auto* choice = qobject_cast<QDialog*>(fromClaimedSale("verifyBankakButton", "payerChoiceDialog"));
        if (!choice)
            return nullptr;
        choice->findChild<QComboBox*>(QStringLiteral("payerChoice"))->setCurrentIndex(0); // the patient
        pressButton(choice, "confirmButton");
        TransferVerifierScreen* verifier = nullptr;
        if (!waitUntil(
                [&] { return (verifier = window->findChild<TransferVerifierScreen*>()) && verifier->isVisible(); },
                kHangBound))
            return nullptr;
        // The typed amount and its label under the expected one.
        verifier->findChild<QAbstractButton*>(QStringLiteral("toManualButton"))->click();
        settle();
        return verifier;
    }

    // The counter with `product` alone in its cart.
    PosScreen* counterWith(const std::shared_ptr<const Product>& product) {
        auto* counter = qobject_cast<PosScreen*>(go(QStringLiteral("/pos")));
        ProviderContainer& c = books();
        c.read(posCartProvider).clearCart();
        c.read(posCartProvider).addProduct(product);
        settle();
        return counter;
    }
    // The sale's discount dialog, opened from the counter with the tea in its cart.
    QWidget* cartDiscountDialog() {
        counterWith(tea);
        QWidget* row = nullptr;
        if (!waitUntil(
                [&] { return (row = window->findChild<QWidget*>(QStringLiteral("cartDiscountRow"))) != nullptr; },
                kHangBound))
            return nullptr;
        QTest::mouseClick(row, Qt::LeftButton);
        return dialogNamed("cartDiscountDialog", kHangBound);
    }

    // Each scene in `locale`: every amount read is one amount of the form,
    // the figures named are there, nothing is cut off; a picture of each.
    void sweep(const std::vector<Scene>& scenes, const Money& money, const QLocale& locale,
               int width = 1440) {
        window->resize(width, 900);
        settle();
        const QString symbol = money.symbol(locale);
        const QString language = languageCode(locale);
        const QRegularExpression form(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{%1} ").arg(money.decimals) +
                                      QRegularExpression::escape(symbol) + u'$');
        for (const Scene& scene : scenes) {
            const QString name = QStringLiteral("money_%1_%2_%3_%4")
                                     .arg(money.code.toLower(), scene.name)
                                     .arg(width)
                                     .arg(language);
            SCOPED_TRACE(name.toStdString());
            QWidget* root = scene.open();
            ASSERT_NE(root, nullptr);
            std::vector<Shown> shown, bare;
            QStringList amounts;
            const auto read = [&] {
                shown = scene.amounts(root);
                bare = scene.bareFigures ? scene.bareFigures(root) : std::vector<Shown>();
                amounts.clear();
                for (const Shown& s : shown)
                    amounts << amountsIn(s.text);
                for (const Shown& s : bare)
                    amounts << plain(s.text);
                return std::all_of(scene.figures.begin(), scene.figures.end(), [&](const QString& figure) {
                    return amounts.contains(figure + u' ' + symbol) || amounts.contains(figure);
                });
            };
            // The screens read their figures and the company's currency off the UI thread.
            EXPECT_TRUE(waitUntil(read, kHangBound)) << "wanted " << scene.figures.join(u", ").toStdString()
                                                << " in " << symbol.toStdString() << ", shown: "
                                                << amounts.join(u" | ").toStdString();
            EXPECT_FALSE(shown.empty());
            QStringList wrong;
            for (const Shown& s : shown) {
                const QStringList within = amountsIn(s.text);
                const bool inForm = !within.isEmpty() && std::all_of(within.begin(), within.end(), [&](const QString& a) {
                    return form.match(a).hasMatch();
                });
                if (!inForm || !currencyDrawnRightOfFigure(s.text, symbol, s.font, s.direction))
                    wrong << plain(s.text);
            }
            EXPECT_TRUE(wrong.isEmpty()) << "not in the form of " << symbol.toStdString() << ": "
                                         << wrong.join(u" | ").toStdString();
            const QRegularExpression figureForm(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{%1}$").arg(money.decimals));
            QStringList wrongFigures;
            for (const Shown& s : bare)
                if (!figureForm.match(plain(s.text)).hasMatch())
                    wrongFigures << plain(s.text);
            EXPECT_TRUE(wrongFigures.isEmpty()) << "not at the currency's decimals: " << wrongFigures.join(u" | ").toStdString();
            if (scene.bareFigures)
                EXPECT_FALSE(bare.empty());
            expectNothingClipped(name);
            if (root->isWindow() && root != window.get()) {
                expectWhole(root, name);
                saveScreenshot(root, name);
            } else {
                shoot(name);
            }
            closeDialogs();
        }
    }

    std::shared_ptr<const Product> tea, salt;
    QString customer, rentEntry, draftEntry, warehouse, count;
    Invoice claimed;
    double patientLeft = 0.0; // what the patient still owes on the insured sale
};

TEST_F(MoneyFormTest, AKuwaitiShopsAmountsKeepTheirFilsInTheOneFormOfEachLanguage) {
    seedKuwaiti();
    const Money dinar{QStringLiteral("KWD"), 3};
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openWindow(locale);
        sweep(kuwaitiScenes(), dinar, locale);
        // A price is offered back as it would be typed, at the dinar's three
        // decimals (0.125 not 0.13, 1,250.750 not 1250.75), beside the label
        // of the screen's amounts.
        for (const auto& [product, typed] : {std::pair(salt, QStringLiteral("0.125")),
                                             std::pair(tea, QStringLiteral("1250.750"))}) {
            PosScreen* counter = counterWith(product);
            ASSERT_NE(counter, nullptr);
            pos::CartLineList* lines = counter->cartPanel()->lineList();
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                              lines->controlRect(0, pos::CartLineList::Control::price).center());
            QDialog* price = dialogNamed("priceDialog", kHangBound);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->findChild<QLineEdit*>(QStringLiteral("dialogField"))->text(), typed);
            EXPECT_EQ(price->findChild<QLabel*>(QStringLiteral("fieldSuffix"))->text(), dinar.symbol(locale));
            closeDialogs();
        }
        // The day's sales: the figure and its label side by side, the label to
        // its right, as every other amount reads.
        SCOPED_TRACE(languageCode(locale).toStdString());
        go(QStringLiteral("/"));
        auto* figure = window->findChild<QLabel*>(QStringLiteral("todaySalesValue"));
        auto* label = window->findChild<QLabel*>(QStringLiteral("todayCurrency"));
        ASSERT_TRUE(figure && label);
        ASSERT_TRUE(waitUntil([&] { return plain(figure->text()) == QStringLiteral("1,250.750"); }, kHangBound))
            << figure->text().toStdString();
        settle();
        EXPECT_EQ(label->text(), dinar.symbol(locale));
        const int figureEnd = figure->mapTo(window.get(), figure->contentsRect().topLeft()).x() +
                              (figure->alignment() & Qt::AlignRight
                                   ? figure->contentsRect().width()
                                   : figure->fontMetrics().horizontalAdvance(plain(figure->text())));
        const int labelStart = label->mapTo(window.get(), QPoint()).x();
        EXPECT_GE(labelStart, figureEnd);
        // Beside it: no wider gap than between any figure and its label.
        EXPECT_LE(labelStart - figureEnd, 24);
        shoot(QStringLiteral("money_kwd_dashboard_1440_") + languageCode(locale));
    }
}

TEST_F(MoneyFormTest, ASudaneseShopsStatementTableDiscountUnitAndEnglishAccountsReadAsTheirCards) {
    seedSudanese();
    const Money pound{QStringLiteral("SDG"), 2};
    const Scene statement{QStringLiteral("contact_statement"),
                          [this] { return go(QStringLiteral("/contacts/") + customer); },
                          [](QWidget* root) {
                              return joined(labels(root, {QStringLiteral("footerDebit"),
                                                          QStringLiteral("footerBalance")}),
                                            cells(root, QStringLiteral("statementTable"), {2, 4}));
                          },
                          {QStringLiteral("2,600.00")}};
    const Scene accounts{QStringLiteral("accounts_list"), [this] { return go(QStringLiteral("/accounts")); },
                         [](QWidget* root) { return cells(root, QStringLiteral("accountsTable"), {3}); },
                         {QStringLiteral("5,619.75"), QStringLiteral("4,380.25")}};
    const Scene discount{QStringLiteral("cart_discount"), [this] { return cartDiscountDialog(); },
                         [](QWidget* dialog) { return labels(dialog, {QStringLiteral("fieldNote")}); },
                         {QStringLiteral("2,600.00")}};
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openWindow(locale);
        sweep({statement, accounts}, pound, locale);
        // The unit beside the discount's field is the one every amount of the screen carries.
        QWidget* dialog = discount.open();
        ASSERT_NE(dialog, nullptr);
        auto* unit = dialog->findChild<QLabel*>(QStringLiteral("fieldSuffix"));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->text(), pound.symbol(locale));
        closeDialogs();
        sweep({discount}, pound, locale);
    }
}

TEST_F(MoneyFormTest, AKuwaitiShopsClaimsPaymentDialogsAndTransfersShowTheDinarWithItsFils) {
    seedKuwaitiClaims();
    const Money dinar{QStringLiteral("KWD"), 3};
    int transfers = 0;
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openWindow(locale);
        const QString symbol = dinar.symbol(locale);
        const QString language = languageCode(locale);
        sweep(claimScenes(), dinar, locale);

        // A transfer of 0.125 for the patient's part: the label beside its
        // field, the verified figure, the message after it and what is stored
        // are all in dinars.
        auto* verifier = window->findChild<TransferVerifierScreen*>();
        ASSERT_NE(verifier, nullptr);
        EXPECT_EQ(verifier->findChild<QLabel*>(QStringLiteral("amountSuffix"))->text(), symbol);
        const QString reference = QStringLiteral("55566677%1").arg(++transfers);
        verifier->findChild<QLineEdit*>(QStringLiteral("referenceField"))->setText(reference);
        verifier->findChild<QLineEdit*>(QStringLiteral("amountField"))->setText(QStringLiteral("0.125"));
        const Scene verified{
            QStringLiteral("transfer_verified"),
            [&]() -> QWidget* {
                verifier->findChild<QAbstractButton*>(QStringLiteral("verifyTransferButton"))->click();
                return dialogNamed("transferVerifiedDialog", kHangBound);
            },
            [](QWidget* dialog) { return labels(dialog, {QStringLiteral("verifiedAmount")}); },
            {QStringLiteral("0.125")}};
        sweep({verified}, dinar, locale);
        QDialog* done = dialogNamed("transferVerifiedDialog", kHangBound);
        ASSERT_NE(done, nullptr);
        pressButton(done, "doneButton");
        patientLeft -= 0.125;
        EXPECT_TRUE(waitUntil([&] { return plain(snackText()).contains(QStringLiteral("0.125 ") + symbol); }, kHangBound))
            << snackText().toStdString();
        {
            AllowDatabaseOnUiThread reading;
            const auto stored = books()
                                    .read(bankTransactionRepositoryProvider)
                                    .getByReferenceNumber(QStringLiteral("t1"), reference);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->currency, QStringLiteral("KWD"));
        }
        // Opened on its own, the verifier takes the company's currency.
        sweep({pendingTransfers()}, dinar, locale);
        verifier = window->findChild<TransferVerifierScreen*>();
        ASSERT_NE(verifier, nullptr);
        EXPECT_EQ(verifier->findChild<QLabel*>(QStringLiteral("amountSuffix"))->text(), symbol);

        // A phone's width: the summary over the claims drawn as cards, and the verifier.
        std::vector<Scene> narrow = claimScenes();
        sweep({narrow.front(), narrow.back()}, dinar, locale, 420);
        go(QStringLiteral("/insurance-claims"));
        auto* cards = window->findChild<QListView*>(QStringLiteral("claimCards"));
        ASSERT_NE(cards, nullptr);
        ASSERT_TRUE(waitUntil([&] { return cards->isVisible() && cards->model()->rowCount() > 0; }, kHangBound));
        if (auto* page = window->findChild<QScrollArea*>(QStringLiteral("claimsScroll")))
            page->ensureWidgetVisible(cards);
        settle();
        const PaintedTexts painted(cards->viewport());
        for (const QString figure : {QStringLiteral("1,250.750"), QStringLiteral("0.125")})
            EXPECT_TRUE(currencyPaintedRightOfFigure(painted, figure, symbol))
                << figure.toStdString() << " " << symbol.toStdString() << " in "
                << painted.texts().join(u" | ").toStdString();
        shoot(QStringLiteral("money_kwd_claim_cards_420_") + language);

        // An old balance of a new contact is recorded in the company's currency, and labelled so.
        window->resize(1440, 900);
        go(QStringLiteral("/contacts/new"));
        auto* card = window->findChild<PreviousBalanceCard*>();
        ASSERT_NE(card, nullptr);
        card->setEnabledSwitch(true);
        if (auto* form = window->findChild<QScrollArea*>(QStringLiteral("contactFormScroll")))
            form->ensureWidgetVisible(card);
        settle();
        auto* opening = card->findChild<QWidget*>(QStringLiteral("openingAmount"));
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->findChild<QLabel*>(QStringLiteral("fieldSuffix"))->text(), symbol);
        shoot(QStringLiteral("money_kwd_previous_balance_1440_") + language);
    }
}

} // namespace money_form_tests
} // namespace tamvoria::test
