// Dates typed into a date field: the forms people type, and what is no date.
#include "date_format/typed_date.h"

#include <gtest/gtest.h>

namespace tamvoria {
namespace {

// Feeds typed strings to readTypedDate and compares each result with a date or with nullopt, the
// answer for text that is no date. With the year last, the day comes first: "10/1/2027" is 10
// January.
TEST(TypedDate, ReadsTheYearAtEitherEndInEitherDigits) {
    const struct {
        const char16_t* typed;
        // The refusals include 29 February outside a leap year, a two-digit year, a three-digit
        // month, a missing or fourth part and trailing letters.
        std::optional<QDate> date;
    } cases[] = {
        {u"2027/1/10", QDate(2027, 1, 10)},
        {u"2027-01-10", QDate(2027, 1, 10)},
        {u" 2027.1.10 ", QDate(2027, 1, 10)},
        {u"10/1/2027", QDate(2027, 1, 10)},
        {u"10 1 2027", QDate(2027, 1, 10)},
        {u"٢٠٢٧/١/١٠", QDate(2027, 1, 10)},
        {u"\u200e2027/01/10\u200e", QDate(2027, 1, 10)},
        {u"2028/2/29", QDate(2028, 2, 29)},
        {u"2027/2/29", std::nullopt},
        {u"2027/13/1", std::nullopt},
        {u"10/1/27", std::nullopt},
        {u"2027/110", std::nullopt},
        {u"2027/1/10/5", std::nullopt},
        {u"2027/001/10", std::nullopt},
        {u"2027/1/10x", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTypedDate(QString::fromUtf16(c.typed)), c.date) << QString::fromUtf16(c.typed).toStdString();
}

} // namespace
} // namespace tamvoria
