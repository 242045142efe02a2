// Codes and numbers inside right-to-left text: a value is isolated whole, and
// a stored text has each left-to-right stretch isolated, its signs and
// brackets with it.
#include "core/utils/bidi_text.h"


#include <gtest/gtest.h>


namespace tamvoria::test {
namespace bidi_text_tests {

TEST(BidiTextTest, AValueIsWrappedInALeftToRightIsolate) {
    for (const char* value : {"B2026-117", "(VEN0001)", ".tamvoria", "1 USD = ? SDG", "-3", "+249 912 345 678"})
        EXPECT_EQ(ltrIsolated(QString::fromUtf8(value)), QChar(0x2066) + QString::fromUtf8(value) + QChar(0x2069));
    EXPECT_EQ(rtlIsolated(QStringLiteral("التاريخ: ")), QChar(0x2067) + QStringLiteral("التاريخ: ") + QChar(0x2069));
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
        {"بيع نقدي", QStringLiteral("بيع نقدي")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(isolatedLtrRuns(QString::fromUtf8(c.stored)), c.shown);
    }
}

} // namespace bidi_text_tests
} // namespace tamvoria::test
