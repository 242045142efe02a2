// Every key a main screen names beside a control (a toolbar button's tooltip
// "(Ctrl+N)", a quick action's "Ctrl+P") works: pressed over the screen, it
// presses that control. The counter's own key strip has its own tests.
#include "../accounts/books_screen_fixture.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "stocked_product.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

namespace tamvoria::test {
namespace key_hints_tests {

// A control showing a key hint and the key it names.
struct Hint {
    QPointer<QWidget> control;
    QString key;
};

// The hints shown on `page`, in the order of its widgets.
std::vector<Hint> hintsOn(QWidget* page) {
    static const QRegularExpression inTooltip(QStringLiteral(R"(\(((?:Ctrl\+\S+)|(?:F\d+))\)$)"));
    static const QRegularExpression alone(QStringLiteral(R"(^(?:Ctrl\+\S+|F\d+)$)"));
    std::vector<Hint> hints;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (const auto match = inTooltip.match(w->toolTip()); match.hasMatch()) {
            hints.push_back({w, match.captured(1)});
        } else if (auto* label = qobject_cast<QLabel*>(w); label && alone.match(label->text()).hasMatch()) {
            // A hint written beside its control names the control holding it.
            QWidget* control = label->parentWidget();
            while (control && control != page && !qobject_cast<TappableFrame*>(control) &&
                   !qobject_cast<QAbstractButton*>(control))
                control = control->parentWidget();
            hints.push_back({control == page ? label : control, label->text()});
        }
    }
    return hints;
}

class KeyHintsTest : public BooksScreenFixture {
  protected:
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }
    // The hints of the page in front; a form's once it shows its save (it
    // may first show a loading page while its lists come).
    std::vector<Hint> shownHints(bool form) {
        std::vector<Hint> hints;
        waitUntil([&] {
            hints = hintsOn(window->router().currentPage());
            return !form || std::any_of(hints.begin(), hints.end(), [](const Hint& h) { return h.key == u"Ctrl+S"; });
        });
        return hints;
    }
};

TEST_F(KeyHintsTest, EveryKeyAMainScreenNamesPressesItsControl) {
    seedChart();
    const Product product = stockedProduct(books(), QStringLiteral(u"أرز بسمتي"));
    QString customer;
    {
        AllowDatabaseOnUiThread seeding;
        customer = books()
                       .read(contactRepositoryProvider)
                       .createContact({.tenantId = QStringLiteral("t1"),
                                       .name = QStringLiteral(u"آمنة"),
                                       .contactType = QStringLiteral("customer")})
                       .id;
    }
    open(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitForView(GuardView::routed));
    window->resize(1440, 900);
    settle();
    const QStringList routes = {QStringLiteral("/"),
                                QStringLiteral("/invoices"),
                                QStringLiteral("/contacts"),
                                QStringLiteral("/contacts/") + customer,
                                QStringLiteral("/contacts/new"),
                                QStringLiteral("/products"),
                                QStringLiteral("/products/") + product.id,
                                QStringLiteral("/accounts"),
                                QStringLiteral("/transactions"),
                                QStringLiteral("/products/new"),
                                QStringLiteral("/products/") + product.id + QStringLiteral("/edit"),
                                QStringLiteral("/invoices/new"),
                                QStringLiteral("/transactions/new"),
                                QStringLiteral("/accounts/new"),
                                QStringLiteral("/employees/new"),
                                QStringLiteral("/warehouses/new"),
                                QStringLiteral("/settings/company")};
    // Every form names the key that saves it.
    const QStringList forms = {QStringLiteral("/contacts/new"), QStringLiteral("/products/new"),
                               QStringLiteral("/invoices/new"), QStringLiteral("/transactions/new"),
                               QStringLiteral("/accounts/new"), QStringLiteral("/employees/new"),
                               QStringLiteral("/warehouses/new"), QStringLiteral("/settings/company")};
    // The dashboard's quick actions, some naming keys, come with its figures.
    const auto quickActionsShown = [&] {
        const auto widgets = window->router().currentPage()->findChildren<QWidget*>();
        return std::ranges::any_of(
            widgets, [](QWidget* w) { return w->isVisible() && w->objectName().startsWith(u"quickAction_"); });
    };
    int named = 0;
    for (const QString& route : routes) {
        go(route);
        if (route == u"/")
            ASSERT_TRUE(waitUntil(quickActionsShown));
        const bool form = forms.contains(route);
        const size_t count = shownHints(form).size();
        if (form)
            EXPECT_TRUE(std::ranges::any_of(shownHints(true), [](const Hint& h) { return h.key == u"Ctrl+S"; }))
                << route.toStdString() << " names no key that saves it";
        for (size_t i = 0; i < count; ++i) {
            // Afresh each time: the control may have left the screen.
            go(route);
            if (route == u"/")
                ASSERT_TRUE(waitUntil(quickActionsShown));
            const std::vector<Hint> hints = shownHints(form);
            ASSERT_EQ(hints.size(), count) << route.toStdString();
            const Hint& hint = hints[i];
            const std::string at = route.toStdString() + " " + hint.key.toStdString() + " " +
                                   hint.control->objectName().toStdString();
            // Two controls may name one key for one action (the dashboard's
            // "new entry" in its toolbar and among its quick actions): the key
            // presses one of them.
            std::vector<std::unique_ptr<QSignalSpy>> pressed;
            for (const Hint& other : hints) {
                if (other.key != hint.key)
                    continue;
                if (auto* button = qobject_cast<QAbstractButton*>(other.control.data()))
                    pressed.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
                else if (auto* frame = qobject_cast<TappableFrame*>(other.control.data()))
                    pressed.push_back(std::make_unique<QSignalSpy>(frame, &TappableFrame::tapped));
                else
                    ADD_FAILURE() << at << ": a hint beside nothing that can be pressed";
            }
            const QKeySequence key = QKeySequence::fromString(hint.key, QKeySequence::PortableText);
            ASSERT_EQ(key.count(), 1) << at;
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
            settle();
            int presses = 0;
            for (const auto& spy : pressed)
                presses += int(spy->count());
            EXPECT_EQ(presses, 1) << at;
            ++named;
            // Whatever the key opened closes before the next.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != window.get() && top->isVisible())
                    top->close();
            settle();
        }
    }
    EXPECT_GE(named, 8) << "the screens name their keys";
}

// Ctrl+N on a list opens its new record's form, whichever list it is and
// wherever the focus was left by the way there (the side menu takes none); the
// employees' list is the same at every width.
TEST_F(KeyHintsTest, CtrlNOnAListOpensItsNewForm) {
    seedChart();
    open(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitForView(GuardView::routed));
    const struct {
        const char* list;
        int width;
    } cases[] = {
        {"/products", 1440},  {"/contacts", 1440}, {"/invoices", 1440},
        {"/employees", 1440}, {"/employees", 420},
    };
    for (const auto& k : cases) {
        const QString list = QString::fromLatin1(k.list);
        SCOPED_TRACE(list.toStdString() + " at " + std::to_string(k.width));
        window->resize(k.width, 900);
        go(QStringLiteral("/"));
        go(list);
        ASSERT_EQ(window->router().location(), list);
        pressInActiveWindow(Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return window->router().location() == list + QStringLiteral("/new"); }))
            << window->router().location().toStdString();
    }
}

} // namespace key_hints_tests
} // namespace tamvoria::test
