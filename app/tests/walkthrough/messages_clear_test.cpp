// A message at the foot of a window (a code read into an amount, a refusal, a
// save) stands where it hides none of the window's own buttons and fields:
// over a dialog whose foot holds its answers it rises above them, and over a
// form it never hides the field typed in, at a desktop's width and at a phone's.
#include "../accounts/books_screen_fixture.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/contacts/collect_dialog.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "repositories/contact_repository.h"
#include "screenshot_support.h"
#include "services/invoice_service.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <functional>

namespace tamvoria::test {
namespace messages_clear_tests {

class MessagesClearTest : public BooksScreenFixture {};

// The buttons and fields shown in `window`, but the message's own, by name.
std::vector<std::pair<std::string, QRect>> controlsOf(QWidget* window, const QWidget* bar) {
    std::vector<std::pair<std::string, QRect>> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || bar->isAncestorOf(w))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (!control)
            continue;
        // Only what the window shows of it: a field scrolled out of view hides behind nothing.
        QRect shown = w->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        shown.moveTopLeft(w->mapTo(window, shown.topLeft()));
        out.emplace_back(w->objectName().toStdString() + " (" + w->metaObject()->className() + ")", shown);
    }
    return out;
}

TEST_F(MessagesClearTest, AMessageHidesNoButtonOrFieldOfADialogNorTheFieldTypedIn) {
    seedCompany(QStringLiteral("KWD"));
    seedChart();
    // A customer who owes an invoice on credit: the payment dialog asks for an amount.
    const Contact customer = [&] {
        AllowDatabaseOnUiThread seeding;
        const Contact buyer = books()
                                  .read(contactRepositoryProvider)
                                  .createContact({.tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("Salma"),
                                                  .contactType = QStringLiteral("customer")});
        books()
            .read(invoiceServiceProvider)
            .createSalesInvoice(
                {.customerId = buyer.id,
                 .currency = QStringLiteral("KWD"),
                 .invoiceDate = clock.now(),
                 .lines = {{.description = QStringLiteral("Order"), .quantity = 1, .unitPrice = 20.5}},
                 .tenantId = QStringLiteral("t1")});
        return buyer;
    }();
    openAt(QStringLiteral("/accounts"), "accountsScreen");
    const struct {
        const char* name;
        QString location;
        std::function<void(QWidget* page)> open;
        // The dialog it opens; none for the window itself.
        const char* dialog = nullptr;
        // The field typed in when the message shows; none for a dialog's own message.
        const char* typedIn = nullptr;
    } scenes[] = {
        {"expense", QStringLiteral("/accounts"),
         [&](QWidget* page) { static_cast<void>(showExpenseDialog(page, books())); }, "expenseDialog"},
        {"collect", QStringLiteral("/contacts/") + customer.id,
         [&](QWidget* page) {
             showCollectDialog(ScreenContext{books(), window->router(), QLocale(QLocale::Arabic)}, page,
                               customer, QStringLiteral("receivable"));
         },
         "collectDialog"},
        {"product_form_tax", QStringLiteral("/products/new"), [](QWidget*) {}, nullptr, "taxRate"},
    };
    for (const QSize size : {QSize(1280, 800), QSize(420, 900)}) {
        // Twice: the least width of a wider layout is let go only after its layout ran.
        for (int i = 0; i < 2; ++i) {
            window->resize(size);
            settle();
        }
        for (const auto& scene : scenes) {
            const std::string where = std::string(scene.name) + " at " + std::to_string(size.width());
            SCOPED_TRACE(where);
            window->router().go(scene.location);
            settle();
            waitForReads();
            scene.open(window->router().currentPage());
            settle();
            waitForReads();
            QWidget* host = scene.dialog ? static_cast<QWidget*>(dialogNamed(scene.dialog)) : window.get();
            ASSERT_TRUE(host);
            QLineEdit* typedIn = nullptr;
            if (scene.typedIn) {
                QWidget* holder = host->findChild<QWidget*>(QString::fromLatin1(scene.typedIn));
                ASSERT_TRUE(holder);
                typedIn = qobject_cast<QLineEdit*>(holder) ? qobject_cast<QLineEdit*>(holder)
                                                           : holder->findChild<QLineEdit*>();
                ASSERT_TRUE(typedIn);
                // Scrolled into sight as Tab brings it: at the foot of the form.
                for (QWidget* w = typedIn; w; w = w->parentWidget())
                    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                        scroll->ensureWidgetVisible(typedIn, 0, 0);
                        break;
                    }
                QApplication::setActiveWindow(host);
                typedIn->setFocus();
                ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == typedIn; }));
            }
            SnackBar* bar = SnackBar::show(typedIn ? static_cast<QWidget*>(typedIn) : host,
                                           {NumberFieldGuard::codeReadText(), MessageTone::warning, 0});
            settle();
            saveScreenshot(host, QStringLiteral("message_over_") +
                                     QString::fromStdString(where).replace(u' ', u'_'));
            if (typedIn) {
                QRect field = typedIn->visibleRegion().boundingRect();
                field.translate(typedIn->mapTo(host, QPoint(0, 0)));
                ASSERT_FALSE(field.isEmpty());
                EXPECT_FALSE(bar->geometry().intersects(field))
                    << where << ": the message hides the field typed in";
            } else {
                for (const auto& [name, rect] : controlsOf(host, bar))
                    EXPECT_FALSE(bar->geometry().intersects(rect))
                        << where << ": the message hides " << name << " at " << rect.x() << "," << rect.y()
                        << " " << rect.width() << "x" << rect.height();
            }
            bar->close();
            if (host != window.get())
                host->close();
            settle();
        }
    }
}

} // namespace messages_clear_tests
} // namespace tamvoria::test
