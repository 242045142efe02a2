// Tests of the messaging links: each message line for line, the phone rules,
// the two kinds of WhatsApp link, the share route when a link cannot be
// opened, and the choice sheet.
#include "app_test_support.h"
#include "core/platform/share_platform.h"
#include "core/services/sharing_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/share_options_sheet.h"
#include "recording_share_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

namespace tamvoria::test {
namespace {

// Checks the texts and links built by the sharing service by comparing whole strings, so a changed
// blank line, rounding or emoji makes a test fail. The fixture puts a recording platform into the
// service for the length of each test and then restores the previous one. Formatter tests call the
// service directly with fixed values, link tests send through it and read what the platform
// recorded, and the sheet tests find the real widget, press its rows by object name and measure
// it.
const QString kHeavy = QStringLiteral("━━━━━━━━━━━━━━━━━━");
const QString kLight = QStringLiteral("─────────────────");
const QString kFooter = QStringLiteral("📱 _بيلويك - نظام المحاسبة الذكي_");

// Adds a newline after the last entry too, because the messages end with one after the footer. An
// empty entry stands for a blank line.
QString lines(const QStringList& all) {
    return all.join(u'\n') + u'\n';
}

// The service keeps its platform in static state, so each test must swap its own recorder in and
// out, or a later test would record into it.
class SharingServiceTest : public ::testing::Test {
  protected:
    // The recorder is declared before the saved pointer, so it is already constructed when its
    // address is handed over here.
    SharingServiceTest() : _previous(SharingService::setPlatform(&platform)) {}
    // The body of a destructor runs before the members are destroyed, so the service drops its
    // pointer while the recorder still exists.
    ~SharingServiceTest() override { SharingService::setPlatform(_previous); }

    // The amounts agree with the lines below: 25 + 100 = 125, less 5 discount, plus 2.5 tax gives
    // 122.5. With 100 paid, 22.5 remains.
    static Invoice invoice() {
        Invoice inv;
        inv.invoiceNumber = QStringLiteral("INV-0042");
        inv.invoiceType = QStringLiteral("sales");
        inv.invoiceDate = at(2025, 3, 1, 10, 30);
        inv.currency = QStringLiteral("SDG");
        inv.discountAmount = 5;
        inv.taxAmount = 2.5;
        inv.totalAmount = 122.5;
        inv.paidAmount = 100;
        return inv;
    }
    // The second line tests number formatting: the price 88.888 must print as 88.89, while the
    // quantity 1.125 keeps its three decimals. Whole values print without a decimal part.
    static std::vector<InvoiceLine> invoiceLines() {
        InvoiceLine rice;
        rice.description = QStringLiteral("أرز");
        rice.quantity = 2.5;
        rice.unitPrice = 10;
        rice.lineTotal = 25;
        InvoiceLine oil;
        oil.description = QStringLiteral("زيت");
        oil.quantity = 1.125;
        oil.unitPrice = 88.888;
        oil.lineTotal = 100;
        return {rice, oil};
    }
    static Contact contact(const QString& name, std::optional<QString> phone = std::nullopt) {
        Contact c;
        c.name = name;
        c.phone = std::move(phone);
        return c;
    }

    RecordingSharePlatform platform;

  private:
    SharePlatform* _previous;
};

// Besides the wording, this fixes the order of the blocks, and the blank lines and rules between
// them.
TEST_F(SharingServiceTest, TheInvoiceMessageLineForLine) {
    EXPECT_EQ(
        SharingService::_formatInvoiceMessage(invoice(), invoiceLines(), contact(QStringLiteral("أحمد"))),
        lines({kHeavy,
               QStringLiteral("📄 *فاتورة مبيعات*"),
               kHeavy,
               QString(),
               QStringLiteral("🔢 رقم الفاتورة: *INV-0042*"),
               QStringLiteral("📅 التاريخ: 2025/03/01"),
               QStringLiteral("👤 العميل: أحمد"),
               QString(),
               QStringLiteral("📦 *البنود:*"),
               kLight,
               QStringLiteral("• أرز"),
               QStringLiteral("  2.5 × 10 = 25 SDG"),
               QStringLiteral("• زيت"),
               QStringLiteral("  1.125 × 88.89 = 100 SDG"),
               kLight,
               QString(),
               QStringLiteral("💰 *الإجمالي:*"),
               QStringLiteral("   الخصم: -5 SDG"),
               QStringLiteral("   الضريبة: 2.5 SDG"),
               QStringLiteral("   *المجموع: 122.5 SDG*"),
               QStringLiteral("   ✅ المدفوع: 100 SDG"),
               QStringLiteral("   ⏳ المتبقي: 22.5 SDG"),
               QString(),
               kHeavy,
               kFooter}));

    // A purchase without contact, discount or tax, fully paid.
    Invoice purchase = invoice();
    purchase.invoiceType = QStringLiteral("purchase");
    // Zero amounts must drop their lines entirely rather than print as 0.
    purchase.discountAmount = purchase.taxAmount = 0;
    // Paid equals total, so nothing remains and the line for the remainder must be absent.
    purchase.paidAmount = purchase.totalAmount;
    const QString text = SharingService::_formatInvoiceMessage(purchase, {}, std::nullopt);
    EXPECT_TRUE(text.contains(QStringLiteral("📄 *فاتورة مشتريات*\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("👤")));
    // One string across three lines proves that no discount, tax or other line stands between the
    // heading, the total and the paid amount, and that a blank line follows directly.
    EXPECT_TRUE(
        text.contains(QStringLiteral("💰 *الإجمالي:*\n   *المجموع: 122.5 SDG*\n   ✅ المدفوع: 122.5 SDG\n\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("المتبقي")));
    EXPECT_TRUE(SharingService::_formatInvoiceMessage(purchase, {}, contact(QStringLiteral("شركة")))
                    .contains(QStringLiteral("👤 المورد: شركة\n")));
    purchase.invoiceType = QStringLiteral("sale"); // the older spelling is a sale too
    EXPECT_TRUE(
        SharingService::_formatInvoiceMessage(purchase, {}, std::nullopt).contains(QStringLiteral("مبيعات")));
}

// The current time is passed in, so the overdue warning doesn't depend on the day the test runs.
// The paid amount is derived: 300 - 120.5 = 179.5.
TEST_F(SharingServiceTest, TheDebtReminderLineForLine) {
    Debt debt;
    debt.debtType = QStringLiteral("receivable");
    debt.currency = QStringLiteral("USD");
    debt.originalAmount = 300;
    debt.remainingAmount = 120.5;
    // One day before the time passed below, which makes the warning line appear.
    debt.dueDate = at(2025, 2, 28, 0, 0);
    debt.description = QStringLiteral("بضاعة شهر فبراير");
    EXPECT_EQ(
        SharingService::_formatDebtReminderMessage(debt, contact(QStringLiteral("سلمى")),
                                                   at(2025, 3, 1, 9, 0)),
        lines({kHeavy, QStringLiteral("📥 *تذكير بالدين*"), kHeavy, QString(),
               QStringLiteral("👤 المدين: *سلمى*"), QStringLiteral("💰 المبلغ الأصلي: 300 USD"),
               QStringLiteral("✅ المدفوع: 179.5 USD"), QString(), QStringLiteral("⏳ *المتبقي: 120.5 USD*"),
               QString(), QStringLiteral("📅 تاريخ الاستحقاق: 2025/02/28"),
               QStringLiteral("⚠️ *الدين متأخر عن موعد السداد*"), QString(),
               QStringLiteral("📝 البيان: بضاعة شهر فبراير"), QString(), kHeavy, kFooter}));

    // A payable without a due date, a description or a contact.
    debt.debtType = QStringLiteral("payable");
    debt.dueDate.reset();
    debt.description = QString();
    // With the optional parts gone, their surrounding blank lines stay, so two follow each other
    // before the closing rule.
    EXPECT_EQ(
        SharingService::_formatDebtReminderMessage(debt, std::nullopt, at(2025, 3, 1, 9, 0)),
        lines({kHeavy, QStringLiteral("📤 *تذكير بالدين*"), kHeavy, QString(),
               QStringLiteral("💰 المبلغ الأصلي: 300 USD"), QStringLiteral("✅ المدفوع: 179.5 USD"), QString(),
               QStringLiteral("⏳ *المتبقي: 120.5 USD*"), QString(), QString(), kHeavy, kFooter}));
    // The contact's label follows the debt type: a payable names the creditor, where the
    // receivable above named the debtor.
    EXPECT_TRUE(
        SharingService::_formatDebtReminderMessage(debt, contact(QStringLiteral("مورد")), at(2025, 3, 1))
            .contains(QStringLiteral("👤 الدائن: *مورد*\n")));
    // Due later today is not overdue yet.
    debt.dueDate = at(2025, 3, 1, 18, 0);
    EXPECT_FALSE(SharingService::_formatDebtReminderMessage(debt, std::nullopt, at(2025, 3, 1, 9, 0))
                     .contains(QStringLiteral("⚠️")));
}

TEST_F(SharingServiceTest, TheDailySummaryLineForLine) {
    // Income comes before expenses: 100 - 250.75 = -150.75, and a negative net gets the cross.
    // Both cash amounts are zero, so the whole cash block is left out.
    EXPECT_EQ(SharingService::_formatDailySummaryMessage(QStringLiteral("ج.س"), 2, QDate(2025, 3, 1), 100,
                                                         250.75, 0, 0),
              lines({kHeavy, QStringLiteral("📊 *الكشف اليومي*"), QStringLiteral("📅 2025/03/01"), kHeavy,
                     QString(), QStringLiteral("💵 *الإيرادات والمصروفات:*"),
                     QStringLiteral("   📈 الإيرادات: 100 ج.س"), QStringLiteral("   📉 المصروفات: 250.75 ج.س"),
                     QStringLiteral("   ❌ الصافي: -150.75 ج.س"), QString(), kHeavy, kFooter}));
    // A net of exactly zero still counts as good and gets the check mark. Only the collected
    // amount is set, so the cash block appears with that single line.
    EXPECT_EQ(SharingService::_formatDailySummaryMessage(QStringLiteral("SDG"), 2, QDate(2025, 3, 1), 500,
                                                         500, 75, 0),
              lines({kHeavy, QStringLiteral("📊 *الكشف اليومي*"), QStringLiteral("📅 2025/03/01"), kHeavy,
                     QString(), QStringLiteral("💵 *الإيرادات والمصروفات:*"),
                     QStringLiteral("   📈 الإيرادات: 500 SDG"), QStringLiteral("   📉 المصروفات: 500 SDG"),
                     QStringLiteral("   ✅ الصافي: 0 SDG"), QString(), QStringLiteral("💳 *حركة النقدية:*"),
                     QStringLiteral("   📥 محصّل: 75 SDG"), QString(), kHeavy, kFooter}));
}

// A local number loses its leading 0 and gains 249, so 0912345678 becomes 249912345678. A leading
// 00 turns into a plus, and a written plus is kept. Arabic and Persian digits become Latin ones,
// and other characters are dropped. Input that leaves no digits after the prefix gives no number
// at all.
TEST_F(SharingServiceTest, PhoneNumbersForTheClickToChatLink) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("0912345678"), QStringLiteral("249912345678")},
        {QStringLiteral("912345678"), QStringLiteral("249912345678")},
        {QStringLiteral("249912345678"), QStringLiteral("249912345678")},
        {QStringLiteral("+249 91-234 (5678)"), QStringLiteral("+249912345678")},
        {QStringLiteral("+44 20 7946 0958"), QStringLiteral("+442079460958")},
        {QStringLiteral("00249912345678"), QStringLiteral("+249912345678")},
        {QStringLiteral("00 44 20"), QStringLiteral("+4420")},
        {QStringLiteral("٠٩١٢٣٤٥٦٧٨"), QStringLiteral("249912345678")},
        {QStringLiteral("۰۹۱۲۳۴۵۶۷۸"), QStringLiteral("249912345678")},
        {QStringLiteral("091.234.5678 ext"), QStringLiteral("249912345678")},
        {QStringLiteral("  "), std::nullopt},
        {QStringLiteral("---"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("00"), std::nullopt},
    };
    // The written form is added to the failure text, so a broken case can be told from the others.
    for (const auto& [written, number] : cases)
        EXPECT_EQ(SharingService::normalizePhone(written), number) << written.toStdString();
}

TEST_F(SharingServiceTest, LinksCarryTheEncodedTextAndFallBackToSharing) {
    // The line break, &, = and ? would cut or alter the query if they went into the link raw.
    const QString message = QStringLiteral("مرحبا بك\n*1 & 2* = 3?");
    // Each Arabic letter is two UTF-8 bytes, so two escapes. A space must be %20, not a plus.
    const QByteArray encoded =
        "%D9%85%D8%B1%D8%AD%D8%A8%D8%A7%20%D8%A8%D9%83%0A%2A1%20%26%202%2A%20%3D%203%3F";
    EXPECT_EQ(SharingService::whatsAppLink(message, QStringLiteral("0912 345 678")).toEncoded(),
              "https://wa.me/249912345678?text=" + encoded);
    EXPECT_EQ(SharingService::whatsAppLink(message, QStringLiteral("+44 20")).toEncoded(),
              "https://wa.me/+4420?text=" + encoded);
    // A missing phone, an empty one and one without digits must behave alike: the link names no
    // recipient, and the user picks the contact in the app.
    for (const std::optional<QString>& phone : {std::optional<QString>(), std::optional<QString>(QString()),
                                                std::optional<QString>(QStringLiteral("n/a"))})
        EXPECT_EQ(SharingService::whatsAppLink(message, phone).toEncoded(),
                  "whatsapp://send?text=" + encoded);

    // The debt reminder goes to the contact's own phone when none is given.
    Debt debt;
    debt.debtType = QStringLiteral("receivable");
    SharingService::shareDebtReminderViaWhatsApp(
        contact(QStringLiteral("سلمى"), QStringLiteral("0999000111")), debt, std::nullopt);
    // Stops the test here on a wrong count, since the next line indexes the first entry.
    ASSERT_EQ(platform.opened.size(), 1u);
    EXPECT_TRUE(platform.opened[0].toEncoded().startsWith("https://wa.me/249999000111?text="));
    EXPECT_TRUE(platform.shared.empty());

    // A link the system cannot open hands the same text to the share route.
    platform.canOpen = false;
    // This call takes the cash amounts first and the formatter takes them last: 10, 0, 5, 20 here
    // correspond to 20, 5, 10, 0 below. Swapping them would still compile, as they are all plain
    // numbers.
    SharingService::shareDailySummaryViaWhatsApp(QStringLiteral("SDG"), 2, QDate(2025, 3, 1), 10, 0, 5, 20);
    ASSERT_EQ(platform.shared.size(), 1u);
    EXPECT_EQ(platform.shared[0].first, SharingService::_formatDailySummaryMessage(
                                            QStringLiteral("SDG"), 2, QDate(2025, 3, 1), 20, 5, 10, 0));
    // The summary is shared without a subject, unlike the invoice further down.
    EXPECT_FALSE(platform.shared[0].second);
    // The recorder also notes links that failed to open, which shows that the link was tried
    // before sharing.
    EXPECT_TRUE(platform.opened.back().toEncoded().startsWith("whatsapp://send?text="));

    // A type local to this test is accepted, so the call relies on these members and not on one
    // particular class.
    struct View {
        Invoice invoice;
        std::vector<InvoiceLine> lines;
        std::optional<Contact> contact;
    };
    SharingService::shareInvoice(View{invoice(), invoiceLines(), std::nullopt});
    EXPECT_EQ(platform.shared.back().second, QStringLiteral("فاتورة INV-0042"));
}

TEST_F(SharingServiceTest, TheChoiceSheetRunsTheChosenActionOnly) {
    int whatsApp = 0, other = 0;
    // The sheets are opened without a parent, so they are found among the top-level windows. The
    // visibility check skips a sheet that was closed earlier but may still exist.
    const auto sheetShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<ShareOptionsSheet*>(w); sheet && sheet->isVisible())
                return sheet;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<ShareOptionsSheet*>(nullptr);
    };

    // The action for other apps comes first and WhatsApp second. The call returns while the sheet
    // is open, so the test can go on to click in it.
    SharingService::showShareOptions(
        nullptr, [&] { ++other; }, [&] { ++whatsApp; }, QStringLiteral("0912345678"));
    ShareOptionsSheet* sheet = sheetShown();
    ASSERT_TRUE(sheet);
    // The subtitle shows the phone as it was written, not in its normalized form.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("shareWhatsAppRowSubtitle"))->text(),
              QStringLiteral("إرسال إلى 0912345678"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("shareOtherAppRowSubtitle"))->text(),
              QStringLiteral("SMS، بريد إلكتروني، وغيرها"));
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("shareWhatsAppRow")), Qt::LeftButton);
    EXPECT_EQ(whatsApp, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(sheet->isVisible());

    SharingService::showShareOptions(
        nullptr, [&] { ++other; }, [&] { ++whatsApp; }, std::nullopt);
    sheet = sheetShown();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("shareWhatsAppRowSubtitle"))->text(),
              QStringLiteral("اختيار جهة اتصال"));
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("shareOtherAppRow")), Qt::LeftButton);
    EXPECT_EQ(other, 1);

    SharingService::showShareOptions(
        nullptr, [&] { ++other; }, [&] { ++whatsApp; }, std::nullopt);
    sheet = sheetShown();
    ASSERT_TRUE(sheet);
    sheet->reject(); // dismissed
    // Both counters still hold 1 from the earlier clicks, so dismissing the sheet ran neither
    // action.
    EXPECT_EQ(whatsApp, 1);
    EXPECT_EQ(other, 1);
}

// The sheet rendered in both layout directions, for a look.
TEST_F(SharingServiceTest, TheChoiceSheetRendersInBothDirections) {
    // Saving an image doesn't create missing folders, so the folder has to exist first.
    QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
    for (const auto& [direction, name] : {std::pair{Qt::RightToLeft, "share_options_ar.png"},
                                          std::pair{Qt::LeftToRight, "share_options_en.png"}}) {
        ShareOptionsSheet sheet(QStringLiteral("0912345678"));
        sheet.setLayoutDirection(direction);
        sheet.resize(380, 150);
        sheet.show();
        // Waits until the window is on screen, so the grabbed picture shows the finished layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        const QImage image = sheet.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(
            image.save(QDir(QStringLiteral(QUORVANE_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name))));
    }
}

// Under the application's theme, whose rule for every button sets a lower
// minimum, each row is as tall as its title and subtitle.
TEST_F(SharingServiceTest, TheChoiceSheetsRowsHoldTheirTwoLinesUnderTheTheme) {
    // Applied before the sheet is built, so its first layout already follows the theme's button
    // rule.
    AppTheme::apply(AppTheme::light(AppTheme::defaultAccent()));
    ShareOptionsSheet sheet(QStringLiteral("0912345678"), nullptr, QLocale(QLocale::English));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet)); // laid out as shown
    for (const char* name : {"shareWhatsAppRow", "shareOtherAppRow"}) {
        auto* row = sheet.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // inside it, so a row could end up shorter than its two labels need.
        EXPECT_GE(row->height(), row->layout()->minimumSize().height()) << name;
        auto* subtitle = row->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Subtitle"));
        // The row's height alone doesn't prove that the second line got its share, so the subtitle
        // is measured too.
        EXPECT_GE(subtitle->height(), subtitle->sizeHint().height()) << name;
    }
}

} // namespace
} // namespace tamvoria::test
