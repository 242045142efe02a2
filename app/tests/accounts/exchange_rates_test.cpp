// The exchange rates screen over a real company: USD to SDG without a rate,
// then 600 recorded through the dialog: the card, the converter (2.5 gives
// 1,500.00 and keeps its amount when the rate changes; a dinar result keeps
// its three decimals), the quick card, the
// opposite pair still without a rate; the dialog's refusals in their order;
// a rate of an earlier day kept out of today's card and in the history with
// the change against the rate before it. In a Kuwaiti shop a rate reads with
// the decimals it was recorded with (0.307, not 0.31) on the card, the quick
// cards and today's list, and the converter writes the target's decimals. A
// currency chosen from the keyboard leaves the focus on its drop-down, so the
// next choice is a key away; the swap button reverses the pair; Return on
// the rate records it.
#include "books_screen_fixture.h"

#include "core/utils/bidi_text.h"
#include "presentation/screens/accounts/exchange_rate_dialogs.h"
#include "presentation/screens/accounts/exchange_rates_screen.h"
#include "repositories/currency_repository.h"

#include <QAbstractItemView>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace tamvoria::test {
namespace {

class ExchangeRates : public BooksScreenFixture {
  protected:
    ExchangeRatesScreen* rates() const { return static_cast<ExchangeRatesScreen*>(current("exchangeRatesScreen")); }
    QDialog* addDialog() { return dialogNamed("addRateDialog"); }
    // The current rate without the marks that keep it left to right.
    QString rateText() const {
        QString t = text(rates(), "currentRateText");
        t.remove(QChar(0x2066));
        t.remove(QChar(0x2069));
        return t;
    }
    void record(const QString& rate) {
        QDialog* dialog = addDialog();
        dialog->findChild<QLineEdit*>(QStringLiteral("rateField"))->setText(rate);
        pressButton(dialog, "rateSave");
    }
    void recordDirectly(const QString& from, const QString& to, double rate, const QDateTime& when) {
        AllowDatabaseOnUiThread seeding;
        books().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = when, .fromCurrency = from, .tenantId = QStringLiteral("t1"),
                         .toCurrency = to, .rate = rate});
    }
    // The texts of the shown labels of that name under the screen.
    QStringList shownTexts(const char* name) const {
        QStringList out;
        for (QLabel* l : rates()->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisible())
                out << l->text();
        return out;
    }
    QComboBox* choice(const char* name) const { return in<QComboBox>(rates(), name); }
};

TEST_F(ExchangeRates, ARecordedRateReachesTheCardTheConverterAndTheQuickCards) {
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    ASSERT_TRUE(waitUntil([&] { return !text(rates(), "noRateText").isEmpty(); }));
    EXPECT_EQ(rates()->converter(), nullptr);
    EXPECT_EQ(text(in(rates(), "quickRate_USDSDG"), "quickRateValue"), QStringLiteral("--"));

    click(rates(), "addRateButton");
    record(QStringLiteral("600"));
    ASSERT_TRUE(waitUntil([&] { return rateText() == u"1 USD  →  600.00 SDG"; }));
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral(u"تم تسجيل سعر الصرف")));
    ASSERT_NE(rates()->converter(), nullptr);
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("600.00 SDG"));
    auto* amount = in<QLineEdit>(rates(), "converterAmount");
    amount->setText(QStringLiteral("2.5"));
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("1,500.00 SDG"));
    amount->setText(QStringLiteral("abc"));
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("0.00 SDG"));
    amount->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(waitUntil([&] { return text(in(rates(), "quickRate_USDSDG"), "quickRateValue") == u"600.00"; }));
    // Today's card reads on its own; it may answer after the quick cards.
    ASSERT_TRUE(waitUntil([&] { return rates()->todayRates().size() == 1u; }));

    // A later rate of the same day replaces it; the converter keeps its amount.
    recordDirectly(QStringLiteral("USD"), QStringLiteral("SDG"), 610, clock.now().addSecs(3600));
    ASSERT_TRUE(waitUntil([&] { return rates()->converter() && rates()->converter()->resultText() == u"1,525.00 SDG"; }));
    EXPECT_EQ(amount->text(), QStringLiteral("2.5"));

    // Nothing is derived from the opposite pair.
    click(rates(), "swapCurrencies");
    EXPECT_EQ(rates()->from(), QStringLiteral("SDG"));
    ASSERT_TRUE(waitUntil([&] { return !text(rates(), "noRateText").isEmpty(); }));
    EXPECT_EQ(rates()->converter(), nullptr);
    tap(rates(), "quickRate_USDSDG");
    ASSERT_TRUE(waitUntil([&] { return rates()->converter() != nullptr; }));
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("610.00 SDG")); // shown again: the amount is 1
}

TEST_F(ExchangeRates, TheConverterWritesItsResultAtTheTargetCurrencysDecimals) {
    recordDirectly(QStringLiteral("SDG"), QStringLiteral("KWD"), 0.0025, clock.now());
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    rates()->setPair(QStringLiteral("SDG"), QStringLiteral("KWD"));
    ASSERT_TRUE(waitUntil([&] { return rates()->converter() != nullptr; }));
    auto* amount = in<QLineEdit>(rates(), "converterAmount");
    // A dinar keeps its fils: 250 pounds are 0.625, not 0.63.
    amount->setText(QStringLiteral("250"));
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("0.625 KWD"));
    amount->setText(QStringLiteral("1000000"));
    EXPECT_EQ(rates()->converter()->resultText(), QStringLiteral("2,500.000 KWD"));
}

TEST_F(ExchangeRates, TheDialogRefusesInOrderAndTheHistoryShowsTheChanges) {
    recordDirectly(QStringLiteral("USD"), QStringLiteral("SDG"), 590, at(2025, 2, 20, 10));
    recordDirectly(QStringLiteral("USD"), QStringLiteral("SDG"), 590, at(2025, 2, 25, 10));
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    ASSERT_TRUE(waitUntil([&] { return rateText() == u"1 USD  →  590.00 SDG"; }));
    EXPECT_TRUE(rates()->todayRates().empty()); // earlier days are not today's

    // A bad rate is refused before the two currencies are compared.
    rates()->openAddRate(QStringLiteral("USD"), QStringLiteral("USD"));
    QDialog* dialog = addDialog();
    EXPECT_EQ(text(dialog, "rateHint"), QChar(0x2066) + QStringLiteral("1 USD = ? USD") + QChar(0x2069));
    for (const char* bad : {"0", "-5", "abc"}) {
        dialog->findChild<QLineEdit*>(QStringLiteral("rateField"))->setText(QString::fromLatin1(bad));
        pressButton(dialog, "rateSave");
        EXPECT_EQ(snackText(), QStringLiteral(u"الرجاء إدخال سعر صحيح")) << bad;
    }
    dialog->findChild<QLineEdit*>(QStringLiteral("rateField"))->setText(QStringLiteral("3"));
    pressButton(dialog, "rateSave");
    EXPECT_EQ(snackText(), QStringLiteral(u"لا يمكن تحويل من نفس العملة"));
    EXPECT_TRUE(dialog->isVisible());
    // A day picked in the calendar is taken at 00:00.
    picker.dateAnswers = {QDate(2025, 2, 28)};
    pressButton(dialog, "rateDateButton");
    EXPECT_EQ(static_cast<AddRateDialog*>(dialog)->rateDate(), QDateTime(QDate(2025, 2, 28), QTime(0, 0)));
    auto* to = dialog->findChild<QComboBox*>(QStringLiteral("rateToChoice"));
    to->setCurrentIndex(to->findText(QStringLiteral("SDG")));
    emit to->activated(to->currentIndex());
    dialog->findChild<QLineEdit*>(QStringLiteral("rateField"))->setText(QStringLiteral("585.5"));
    pressButton(dialog, "rateSave");
    ASSERT_TRUE(waitUntil([&] { return rateText() == u"1 USD  →  585.50 SDG"; }));

    click(rates(), "rateHistoryButton");
    QDialog* sheet = dialogNamed("rateHistorySheet");
    ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QWidget*>(QStringLiteral("historyRow_2")) != nullptr; }));
    const auto row = [&](int i, const char* name) {
        return text(sheet->findChild<QWidget*>(QStringLiteral("historyRow_%1").arg(i)), name);
    };
    EXPECT_EQ(row(0, "historyRate"), QStringLiteral("585.5000"));
    EXPECT_EQ(row(0, "historyDate"), QStringLiteral("2025/02/28"));
    EXPECT_EQ(row(0, "historyChange"), ltrIsolated(QStringLiteral("-4.50")));
    EXPECT_EQ(row(1, "historyChange"), ltrIsolated(QStringLiteral("+0.00"))); // equal rates: up, in green
    EXPECT_EQ(row(2, "historyChange"), QString());               // the oldest has nothing to compare
    sheet->reject();
}

TEST_F(ExchangeRates, AKuwaitiShopsRatesKeepTheirDecimalsAndTheConverterWritesTheTargets) {
    seedCompany(QStringLiteral("KWD"));
    struct Case {
        const char* from;
        const char* to;
        double rate;
        const char* shown; // on the card, a quick card where the pair has one, and today's list
        const char* tenConverted;
    };
    const Case cases[] = {
        {"USD", "KWD", 0.307, "0.307", "3.070 KWD"},
        {"USD", "SAR", 3.6725, "3.6725", "36.73 SAR"},
        {"KWD", "SDG", 1950.5, "1,950.50", "19,505.00 SDG"},
        {"AED", "SDG", 2, "2.00", "20.00 SDG"},
    };
    for (const Case& c : cases)
        recordDirectly(QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.rate, clock.now());
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen", locale);
        ASSERT_TRUE(waitUntil([&] { return rates()->todayRates().size() == std::size(cases); }, 20000));
        for (const Case& c : cases) {
            const QString from = QString::fromLatin1(c.from), to = QString::fromLatin1(c.to);
            const QString shown = QString::fromLatin1(c.shown);
            SCOPED_TRACE(c.shown);
            rates()->setPair(from, to);
            EXPECT_TRUE(waitForText([&] { return rateText(); },
                                    QStringLiteral("1 ") + from + QStringLiteral("  →  ") + shown + u' ' + to));
            ASSERT_TRUE(waitUntil([&] { return rates()->converter() != nullptr; }, 20000));
            in<QLineEdit>(rates(), "converterAmount")->setText(QStringLiteral("10"));
            EXPECT_EQ(rates()->converter()->resultText(), QString::fromLatin1(c.tenConverted));
            EXPECT_TRUE(waitUntil([&] { return shownTexts("todayRateValue").contains(shown); }, 20000))
                << shownTexts("todayRateValue").join(u" | ").toStdString();
            if (QWidget* quick = in(rates(), ("quickRate_" + std::string(c.from) + c.to).c_str()))
                EXPECT_TRUE(waitForText([&] { return text(quick, "quickRateValue"); }, shown));
        }
        window.reset();
        settle();
    }
}

TEST_F(ExchangeRates, ReturnInTheRateFieldRecordsTheRateAndNeverOpensTheCalendar) {
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    rates()->openAddRate(QStringLiteral("USD"), QStringLiteral("SDG"));
    QDialog* dialog = addDialog();
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("rateField"));
    QApplication::setActiveWindow(dialog);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return); // empty: refused as the save refuses it
    EXPECT_EQ(snackText(), QStringLiteral(u"الرجاء إدخال سعر صحيح"));
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(field, QStringLiteral("600"), Qt::NoModifier, 80); // a person's pace, not a scan
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rateText() == u"1 USD  →  600.00 SDG"; }));
    EXPECT_TRUE(picker.dateRequests.empty());
}

TEST_F(ExchangeRates, TheSwapButtonReversesThePairInBothDropDowns) {
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    const auto shown = [&] {
        QComboBox* from = choice("fromCurrency");
        QComboBox* to = choice("toCurrency");
        return from && to ? from->currentData().toString() + u'>' + to->currentData().toString() : QString();
    };
    for (const auto& [from, to] : {std::pair{"KWD", "USD"}, std::pair{"USD", "AED"}}) {
        const QString pair = QString::fromLatin1(from) + u'>' + QString::fromLatin1(to);
        const QString reversed = QString::fromLatin1(to) + u'>' + QString::fromLatin1(from);
        SCOPED_TRACE(pair.toStdString());
        rates()->setPair(QString::fromLatin1(from), QString::fromLatin1(to));
        ASSERT_TRUE(waitForText(shown, pair));
        click(rates(), "swapCurrencies");
        EXPECT_TRUE(waitForText(shown, reversed));
        click(rates(), "swapCurrencies");
        EXPECT_TRUE(waitForText(shown, pair));
    }
}

TEST_F(ExchangeRates, ACurrencyChosenByKeysLeavesTheFocusOnItsDropDownForTheNextChoice) {
    openAt(QStringLiteral("/exchange-rates"), "exchangeRatesScreen");
    for (const char* name : {"fromCurrency", "toCurrency"}) {
        SCOPED_TRACE(name);
        const bool source = QLatin1String(name) == QLatin1String("fromCurrency");
        for (int round = 0; round < 3; ++round) {
            QComboBox* box = choice(name);
            ASSERT_NE(box, nullptr);
            const int step = box->currentIndex() + 1 < box->count() ? 1 : -1;
            QApplication::setActiveWindow(window.get());
            box->setFocus(Qt::TabFocusReason);
            const QString wanted = box->itemData(box->currentIndex() + step).toString();
            QTest::keyClick(box, Qt::Key_F4);
            ASSERT_TRUE(waitUntil([&] { return box->view()->isVisible(); }, 20000));
            QTest::keyClick(box->view(), step > 0 ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(box->view(), Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return (source ? rates()->from() : rates()->to()) == wanted; }, 20000));
            // The body is made again for the pair; the focus is on the new drop-down, showing the choice.
            ASSERT_TRUE(waitUntil([&] { return choice(name) && choice(name)->hasFocus(); }, 20000))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            EXPECT_EQ(choice(name)->currentData().toString(), wanted);
        }
    }
}

} // namespace
} // namespace tamvoria::test
