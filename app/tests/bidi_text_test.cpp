// Codes and numbers inside right-to-left text: a value is isolated whole, and
// a stored text has each left-to-right stretch isolated, its signs and
// brackets with it.
#include "core/utils/bidi_text.h"

#include "core/theme/typed_text_direction.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>


namespace tamvoria::test {
namespace bidi_text_tests {

TEST(BidiTextTest, AValueIsWrappedInALeftToRightIsolate) {
    for (const char* value : {"B2026-117", "(VEN0001)", ".tamvoria", "1 USD = ? SDG", "-3", "+249 912 345 678"})
        EXPECT_EQ(ltrIsolated(QString::fromUtf8(value)), QChar(0x2066) + QString::fromUtf8(value) + QChar(0x2069));
    EXPECT_EQ(rtlIsolated(QStringLiteral("التاريخ: ")), QChar(0x2067) + QStringLiteral("التاريخ: ") + QChar(0x2069));
}

// A name inside a sentence of the other direction keeps its own order and
// leaves the sentence's colon where the sentence puts it.
TEST(BidiTextTest, ANameIsIsolatedInTheDirectionOfItsFirstLetter) {
    const QChar lri(0x2066), rli(0x2067), pdi(0x2069);
    const struct {
        const char* name;
        QChar opening;
    } cases[] = {
        {"أرز بسمتي 5 كيلو", rli}, {"5 كيلو أرز", rli}, {"Rice 5 kg", lri},
        {"(VEN0001) مورد", lri},   {"123", lri},        {"", lri},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ownDirectionIsolated(QString::fromUtf8(c.name)), c.opening + QString::fromUtf8(c.name) + pdi);
    }
}

TEST(BidiTextTest, AStoredTextHasEachLeftToRightStretchIsolated) {
    const QChar lri(0x2066), pdi(0x2069);
    const auto iso = [&](const char* s) { return lri + QString::fromUtf8(s) + pdi; };
    const struct {
        const char* stored;
        QString shown;
    } cases[] = {
        {"Reversal of JV-000006: شيك مرتجع", iso("Reversal of JV-000006") + QStringLiteral(": شيك مرتجع")},
        {"عكس القيد JV-000006 (شيك مرتجع)",
         QStringLiteral("عكس القيد ") + iso("JV-000006") + QStringLiteral(" (شيك مرتجع)")},
        {"فاتورة INV-2026-0042 للعميل (VEN0001)",
         QStringLiteral("فاتورة ") + iso("INV-2026-0042") + QStringLiteral(" للعميل ") + iso("(VEN0001)")},
        {"الفرق -3 حبة", QStringLiteral("الفرق ") + iso("-3") + QStringLiteral(" حبة")},
        {"ملف .tamvoria", QStringLiteral("ملف ") + iso(".tamvoria")},
        // A bracket opened before the digits and closed after Arabic words is the sentence's.
        {"رمز PIN (4-6 أرقام)",
         QStringLiteral("رمز ") + iso("PIN") + QStringLiteral(" (") + iso("4-6") + QStringLiteral(" أرقام)")},
        {"الكمية (-3 حبة)", QStringLiteral("الكمية (") + iso("-3") + QStringLiteral(" حبة)")},
        {"بيع نقدي", QStringLiteral("بيع نقدي")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(isolatedLtrRuns(QString::fromUtf8(c.stored)), c.shown);
    }
}

// A text cut short for its room is cut before a code it would split, not
// inside it, and the spaces before the code go with it.
TEST(BidiTextTest, ACutFallingInsideACodeMovesBeforeIt) {
    const QString text = QStringLiteral(u"مرتجع من فاتورة RET-2025-00001 (INV-2025-00004) تالف");
    const auto at = [&](const char* s) { return text.indexOf(QString::fromUtf8(s)); };
    const struct {
        const char* where;
        qsizetype cut;
        qsizetype expected;
    } cases[] = {
        {"inside the first code", at("RET") + 6, at("RET") - 1},
        {"just after the code's first letter", at("RET") + 1, at("RET") - 1},
        {"inside the bracketed code", at("(INV") + 3, at("(INV") - 1},
        {"after the bracket that opens it", at("(INV") + 1, at("(INV") - 1},
        {"at the space between the codes", at(" (INV"), at(" (INV")},
        {"between the codes' stretch and the Arabic", at(" تالف"), at(" تالف")},
        {"inside Arabic words", at("فاتورة") + 2, at("فاتورة") + 2},
        {"at the code's start", at("RET"), at("RET")},
        {"past the end", text.size(), text.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(wholeLtrRunsCut(text, c.cut), c.expected);
    }
    // A code that opens the text is cut rather than leaving nothing; a word
    // inside a bracket goes back to the bracket.
    EXPECT_EQ(wholeLtrRunsCut(QStringLiteral(u"INV-2025-00004 مرتجع"), 6), 6);
    EXPECT_EQ(wholeLtrRunsCut(QStringLiteral(u"رصيد (Bank of Khartoum) شهري"), 17), 4);
}

// A multi-line field runs in the direction of what is typed into it, and
// stands at that direction's side, in either interface language; it goes
// back to the screen's when emptied.
TEST(TypedTextDirectionTest, ANotesFieldFollowsTheFirstLetterTyped) {
    TypedTextDirection::install();
    const struct {
        Qt::LayoutDirection screen;
        const char* typed;
        Qt::LayoutDirection expected;
    } cases[] = {
        {Qt::LeftToRight, "ملاحظة 12", Qt::RightToLeft}, {Qt::RightToLeft, "ملاحظة 12", Qt::RightToLeft},
        {Qt::RightToLeft, "Note 12", Qt::LeftToRight},   {Qt::LeftToRight, "Note 12", Qt::LeftToRight},
        // Digits and signs have no direction of their own: the screen's.
        {Qt::RightToLeft, "12 - 3", Qt::RightToLeft},    {Qt::LeftToRight, "(12) كيس", Qt::RightToLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.screen == Qt::RightToLeft ? " on an Arabic screen" : " on an English screen"));
        QWidget screen;
        screen.setLayoutDirection(c.screen);
        auto* notes = new QPlainTextEdit(&screen);
        screen.show();
        notes->setFocus();
        QApplication::processEvents();
        // Key by key, as typing sends it (Arabic letters have no key code).
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(notes, &press);
        }
        QApplication::processEvents();
        const QTextDocument* document = notes->document();
        EXPECT_EQ(document->toPlainText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(document->defaultTextOption().textDirection(), c.expected);
        EXPECT_EQ(document->firstBlock().layout()->textOption().textDirection(), c.expected);
        // And stands at its own side: the start of the line for left to
        // right, its end for right to left.
        const QTextLine line = document->firstBlock().layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        const bool atRight = line.naturalTextRect().left() > line.width() / 2;
        EXPECT_EQ(atRight, c.expected == Qt::RightToLeft) << line.naturalTextRect().left() << " of " << line.width();
        notes->selectAll();
        QTest::keyClick(notes, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(document->defaultTextOption().textDirection(), c.screen) << "emptied";
    }
}

} // namespace bidi_text_tests
} // namespace tamvoria::test
