// The descriptions the program writes into the company file, shown in the
// interface's language: each form the services write reads in English on an
// English screen, its numbers and names as written; a text a person typed,
// even one that begins like a form, reads as typed; on an Arabic screen an
// Arabic text stays as it is and an English form reads in Arabic.
#include "core/localization/stored_texts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace stored_texts_tests {

QString inEnglish(const QString& text) {
    return storedText(QLocale(QLocale::English), text);
}
QString inArabic(const QString& text) {
    return storedText(QLocale(QLocale::Arabic), text);
}

TEST(StoredTextsTest, EachFormTheProgramWritesReadsInEnglish) {
    const struct {
        const char16_t* stored;
        const char16_t* english;
    } cases[] = {
        // Entries.
        {u"فاتورة بيع رقم INV-2025-0001", u"Sales invoice INV-2025-0001"},
        {u"فاتورة شراء رقم PUR-0003", u"Purchase invoice PUR-0003"},
        {u"استلام دفعة على فاتورة INV-7", u"Payment received on invoice INV-7"},
        {u"دفع فاتورة PUR-3", u"Payment of invoice PUR-3"},
        {u"مرتجع RET-1 من فاتورة INV-7", u"Return RET-1 of invoice INV-7"},
        {u"مصروف: الإيجار", u"Expense: Rent"},
        {u"مصروف: إيجار المحل", u"Expense: إيجار المحل"},
        {u"عكس القيد JV-000006: فاتورة بيع رقم INV-7", u"Reversal of JV-000006: Sales invoice INV-7"},
        {u"سلفة للموظف عمر حسن", u"Advance to employee عمر حسن"},
        {u"مكافأة نهاية الخدمة - عمر", u"End-of-service award - عمر"},
        {u"رصيد افتتاحي للمخزون عند تفعيل محاسبة المخزون", u"Opening stock when stock accounting was turned on"},
        {u"رصيد افتتاحي للصنف أرز بسمتي", u"Opening stock of أرز بسمتي"},
        {u"نقص مخزون - أرز", u"Stock decrease - أرز"},
        {u"زيادة مخزون - أرز", u"Stock increase - أرز"},
        {u"جرد المخزون CNT-0001", u"Stock count CNT-0001"},
        {u"استحقاق رواتب PR-2025-03", u"Payroll accrued PR-2025-03"},
        {u"صرف رواتب PR-2025-03", u"Payroll paid PR-2025-03"},
        {u"عجز صندوق عند إغلاق وردية هدى", u"Till short at closing the shift of هدى"},
        {u"زيادة صندوق عند إغلاق وردية هدى", u"Till over at closing the shift of هدى"},
        {u"تحصيل دين - قرض المحل", u"Debt collected - قرض المحل"},
        {u"سداد دين", u"Debt paid"},
        {u"دين لنا", u"Owed to us"},
        {u"رصيد سابق: دين علينا", u"Earlier balance: Owed by us"},
        {u"استيراد أرصدة افتتاحية من ملف خارجي", u"Opening balances imported from a file"},
        // Moved to the day it could be booked, the day it was meant for after it.
        {u"تحصيل دين (2025-03-01)", u"Debt collected (2025-03-01)"},
        // Their lines.
        {u"فاتورة بيع رقم INV-7 - عميل", u"Sales invoice INV-7 - Customer"},
        {u"فاتورة بيع رقم INV-7 - آمنة", u"Sales invoice INV-7 - آمنة"},
        {u"فاتورة شراء رقم PUR-3 - مورد", u"Purchase invoice PUR-3 - Supplier"},
        {u"إيرادات مبيعات - INV-7", u"Sales revenue - INV-7"},
        {u"تكلفة البضاعة المباعة - INV-7", u"Cost of goods sold - INV-7"},
        {u"تسوية مدينين - INV-7", u"Receivables settled - INV-7"},
        {u"فروقات صرف USD - INV-7", u"Exchange differences USD - INV-7"},
        {u"رواتب PR-2025-03", u"Salaries PR-2025-03"},
        // Typed by a person: as typed, even where it begins like a form.
        {u"فاتورة بيع رقم 12 للمحل الجديد", u"فاتورة بيع رقم 12 للمحل الجديد"},
        {u"فاتورة بيع رقمية", u"فاتورة بيع رقمية"},
        {u"فاتورة بيع رقم ", u"فاتورة بيع رقم "},
        {u"دفع فاتورة الكهرباء", u"دفع فاتورة الكهرباء"},
        {u"جرد المخزون السنوي", u"جرد المخزون السنوي"},
        {u"صرف رواتب الشهر", u"صرف رواتب الشهر"},
        {u"شراء أكياس للمحل", u"شراء أكياس للمحل"},
        {u"إيجار المحل (مارس 2025)", u"إيجار المحل (مارس 2025)"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(inEnglish(stored), QString::fromUtf16(c.english)) << stored.toStdString();
        // The Arabic screen shows the Arabic text as it was written.
        EXPECT_EQ(inArabic(stored), stored) << stored.toStdString();
    }
}

TEST(StoredTextsTest, AFormStoredInEnglishReadsInArabicOnAnArabicScreen) {
    const struct {
        const char16_t* stored;
        const char16_t* arabic;
    } cases[] = {
        {u"Reversal of JV-000006: شيك مرتجع", u"عكس القيد JV-000006: شيك مرتجع"},
        {u"Reversal of JV-000006: Sales invoice INV-7", u"عكس القيد JV-000006: فاتورة بيع رقم INV-7"},
        {u"Reversal of the sale", u"Reversal of the sale"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(inArabic(stored), QString::fromUtf16(c.arabic)) << stored.toStdString();
        EXPECT_EQ(inEnglish(stored), stored) << stored.toStdString();
    }
}

} // namespace stored_texts_tests
} // namespace tamvoria::test
