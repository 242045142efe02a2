// A paste with nothing on the clipboard pastes nothing and the program goes
// on, in a plain and a rich multi-line field and in every multi-line field of
// the product's forms; with text on the clipboard each way still pastes it.
// Nothing to paste is a clipboard content with no format, as X11 hands over
// a clipboard that nobody owns: Qt 6.4's text control read its first format
// and the program ended.
#include "core/theme/empty_paste_guard.h"
#include "product_screens_test_support.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>

namespace tamvoria::test {
namespace empty_paste_tests {

// What a paste sends itself (a menu's closing too) has arrived.
void turn() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void emptyClipboard() {
    QApplication::clipboard()->setMimeData(new QMimeData);
}

QString textOf(QWidget* field) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    return qobject_cast<QTextEdit*>(field)->toPlainText();
}

// The field's own context menu, as the menu key opens it.
QMenu* contextMenuOf(QWidget* field) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &event);
    QMenu* menu = nullptr;
    waitUntil([&] {
        for (QMenu* m : field->findChildren<QMenu*>())
            if (m->isVisible())
                menu = m;
        return menu != nullptr;
    });
    return menu;
}
QAction* pasteIn(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste"))
            return action;
    return nullptr;
}

// Each way a paste is asked for; each answers whether it could be asked.
struct Way {
    const char* name;
    std::function<bool(QWidget* field)> paste;
};
const std::vector<Way>& everyWay() {
    static const std::vector<Way> ways = {
        {"Ctrl+V", [](QWidget* f) { return QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier), true; }},
        {"Shift+Insert", [](QWidget* f) { return QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier), true; }},
        {"the context menu's Paste",
         [](QWidget* f) {
             QMenu* menu = contextMenuOf(f);
             QAction* paste = menu ? pasteIn(menu) : nullptr;
             if (paste && paste->isEnabled())
                 paste->trigger();
             if (menu)
                 menu->close();
             return paste != nullptr;
         }},
    };
    return ways;
}

// Every way with an empty clipboard leaves the field as it was; with text
// on it, each pastes the text.
void expectPastesOnlyText(QWidget* field) {
    const QString before = textOf(field);
    for (const Way& way : everyWay()) {
        SCOPED_TRACE(way.name);
        emptyClipboard();
        EXPECT_TRUE(way.paste(field));
        turn();
        EXPECT_EQ(textOf(field), before);
    }
    for (const Way& way : everyWay()) {
        SCOPED_TRACE(way.name);
        QApplication::clipboard()->setText(QStringLiteral("ملصق"));
        const qsizetype had = textOf(field).count(QStringLiteral("ملصق"));
        EXPECT_TRUE(way.paste(field));
        turn();
        EXPECT_EQ(textOf(field).count(QStringLiteral("ملصق")), had + 1) << textOf(field).toStdString();
    }
    emptyClipboard();
}

TEST(EmptyPasteTest, APlainOrRichFieldPastesOnlyWhatTheClipboardHolds) {
    EmptyPasteGuard::install();
    QPlainTextEdit plain(QStringLiteral("ملاحظة"));
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("ملاحظة"));
    for (QWidget* field : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&rich)}) {
        SCOPED_TRACE(field->metaObject()->className());
        field->show();
        field->setFocus();
        turn();
        expectPastesOnlyText(field);

        // Emptied while the field's menu is open: its Paste turns off.
        QApplication::clipboard()->setText(QStringLiteral("ملصق"));
        QMenu* menu = contextMenuOf(field);
        ASSERT_NE(menu, nullptr);
        QAction* paste = pasteIn(menu);
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        emptyClipboard();
        EXPECT_FALSE(paste->isEnabled());
        paste->trigger();
        menu->close();
        turn();
        field->hide();
    }
    QApplication::clipboard()->clear();
}

class EmptyPasteFormsTest : public ProductScreensTest {};

// Every multi-line field of the product's forms: the product's description,
// a contact's address, an invoice's notes, a journal entry's description, the
// company's address, a bank transfer's notes and an exchange rate's notes.
TEST_F(EmptyPasteFormsTest, EveryMultiLineFieldOfTheFormsPastesOnlyWhatTheClipboardHolds) {
    const struct {
        const char* route;
        const char* pressFirst; // the button that shows the field, or null
        const char* dialog;     // the window the button opens, or null
        int fields;             // at least
    } forms[] = {
        {"/products/new", nullptr, nullptr, 2},
        {"/contacts/new", nullptr, nullptr, 1},
        {"/invoices/new", nullptr, nullptr, 1},
        {"/transactions/new", nullptr, nullptr, 1},
        {"/settings/company", nullptr, nullptr, 1},
        {"/verify-transfer", "toManualButton", nullptr, 1},
        {"/exchange-rates", "recordRateFab", "addRateDialog", 1},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.route);
        QWidget* page = openAt(QString::fromLatin1(form.route), BusinessType::supermarket);
        ASSERT_NE(page, nullptr);
        QWidget* within = window.get();
        if (form.pressFirst) {
            auto* button = find<QAbstractButton>(form.pressFirst);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            if (form.dialog)
                ASSERT_TRUE(waitUntil([&] {
                    within = nullptr;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->objectName() == QLatin1String(form.dialog))
                            within = w;
                    return within != nullptr;
                }));
        }
        const auto fields = [&] {
            std::vector<QWidget*> found;
            for (QWidget* w : within->findChildren<QWidget*>())
                if ((qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) && w->isVisible())
                    found.push_back(w);
            return found;
        };
        ASSERT_TRUE(waitUntil([&] { return int(fields().size()) >= form.fields; })) << fields().size();
        for (QWidget* field : fields()) {
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus();
            expectPastesOnlyText(field);
        }
        if (form.dialog)
            within->close();
        window.reset();
        settle();
    }
    QApplication::clipboard()->clear();
}

} // namespace empty_paste_tests
} // namespace tamvoria::test
