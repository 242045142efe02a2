// Each part of the body is a small function; the body puts them in one column
// at a readable width.
#include "presentation/screens/reports/daily_summary_content.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/screen_parts.h"
#include "services/stock_reasons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Builds the widgets of one day's summary from finished figures, section by section from top to
// bottom. Small builders return a card or a row; tile() lays out the entries, the stock lines and
// the rates alike, and debtRow() serves both the withdrawn total and the cash movement. The
// widgets hold copies of the texts and do not follow the data, so new figures need a new tree. The
// text and sum helpers after the anonymous namespace use no widgets and can be called on their
// own.
constexpr int kDailyBodyWidth = 760;

QFrame* plainCard(const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("card", true);
    return card;
}

// A round tinted badge holding an icon.
QLabel* badge(AppIcon icon, const QColor& color, int size, QWidget* parent) {
    // The icon is a little over half the badge: a badge of 40 gets an icon of 24, which leaves 8
    // pixels of tint on each side.
    QLabel* label = iconLabel(icon, size / 2 + 4, color, parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    // A radius of half the fixed size turns the square label into a circle, 20 for a badge of 40.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                             .arg(cssColor(report_colors::tint(color, 0.15)))
                             .arg(size / 2));
    return label;
}

// A list row: leading widget, title over subtitle, trailing text.
QWidget* tile(QWidget* leading, const QString& title, const QString& subtitle, QLabel* trailing,
              const QString& name, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    if (leading) {
        // The callers make the leading and trailing widgets without a parent, because the row does
        // not exist yet; taking them over here makes the row their owner, which deletes them with
        // itself.
        leading->setParent(row);
        layout->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* titleLabel = styledLabel(title, TextStyle::bodyLarge, row, QColor(), QStringLiteral("tileTitle"));
    texts->addWidget(titleLabel);
    // An empty subtitle gets no label at all, so a rate's title stands alone in the middle of the
    // row's height.
    if (!subtitle.isEmpty())
        texts->addWidget(styledLabel(subtitle, TextStyle::bodySmall, row, mutedTextColor(row),
                                     QStringLiteral("tileSubtitle")));
    // The texts take all the spare width, which pushes the trailing figure to the far edge of the
    // row.
    layout->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        // The name is set here for every kind of row, replacing whatever the label came with; that
        // is why the callers pass an empty one.
        trailing->setObjectName(QStringLiteral("tileTrailing"));
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

QLabel* heading(const QString& text, const QString& name, QWidget* parent) {
    return reportLabel(text, 16, QFont::Bold, QColor(), name, parent);
}

// The label arrives already translated, unlike the one of debtRow(), which translates its own.
QWidget* summaryCard(const QString& label, double amount, AppIcon icon, const QColor& color,
                     const QString& currency, const QString& name, QWidget* parent, const QLocale& locale) {
    QFrame* card = plainCard(name, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    top->addWidget(iconLabel(icon, 20, color, card));
    top->addWidget(styledLabel(label, TextStyle::titleSmall, card, mutedTextColor(card)), 1);
    column->addLayout(top);
    column->addWidget(reportLabel(moneyWithSymbol(currency, amount, locale), 20, QFont::Bold, color,
                                  QStringLiteral("summaryAmount"), card));
    return card;
}

QWidget* netCard(double revenue, double expenses, const QString& currency, QWidget* parent,
                 const QLocale& locale) {
    const double net = revenue - expenses;
    // A day that comes out at exactly zero counts as profit and takes the gain colours and title.
    const bool profit = net >= 0;
    const QColor color = profit ? report_colors::gain() : report_colors::loss();
    QFrame* card = reportCard(QStringLiteral("netCard"),
                              profit ? report_colors::gainCard() : report_colors::lossCard(), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(iconLabel(profit ? AppIcon::trendingUp : AppIcon::trendingDown, 28, color, card));
    row->addWidget(reportLabel(AppText::of(locale, profit ? QStringLiteral("صافي الربح")
                                                          : QStringLiteral("صافي الخسارة")),
                               16, QFont::Medium, QColor(), QStringLiteral("netTitle"), card),
                   1);
    // The title already says profit or loss, so the amount goes without its sign: revenue 500 and
    // expenses 620 show as a loss of 120, not of -120.
    row->addWidget(reportLabel(moneyWithSymbol(currency, std::abs(net), locale), 22, QFont::Bold, color,
                               QStringLiteral("netAmount"), card));
    return card;
}

// The label is the Arabic text and is translated in here, so callers must not translate it first;
// the amount is already formatted. `positive` only picks the colour and adds no sign.
QWidget* debtRow(const QString& label, const QString& amount, bool positive, const QString& name,
                 QWidget* parent, const QLocale& locale) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(styledLabel(AppText::of(locale, label), TextStyle::bodyLarge, row), 1);
    layout->addWidget(reportLabel(amount, 15, QFont::Bold,
                                  positive ? report_colors::gain() : report_colors::loss(),
                                  QStringLiteral("debtAmount"), row));
    return row;
}

QWidget* transactionTile(const TransactionSummary& t, const QString& currency, QWidget* parent,
                         const QLocale& locale) {
    // The order of the tests matters: a voided entry is grey whichever way its money went, then an
    // entry that moves no money is grey too, and only the rest are coloured by direction.
    const QColor color = t.voided || !t.movesMoney ? report_colors::neutral()
                         : t.moneyIn               ? report_colors::gain()
                                                   : report_colors::loss();
    // The tests run in the same order as for the colour, but here the two grey cases get different
    // icons, so a voided entry can still be told from one that moves no money.
    const AppIcon icon = t.voided        ? AppIcon::undo
                         : !t.movesMoney ? AppIcon::inventory
                         : t.moneyIn     ? AppIcon::arrowDownward
                                         : AppIcon::arrowUpward;
    // The badge and the amount are made without a parent because tile() takes them over. The
    // amount is written as it is stored; the direction shows only in the colour and the icon.
    return tile(badge(icon, color, 40, nullptr), storedText(locale, t.label), dailyRowKindLabel(t, locale),
                reportLabel(moneyWithSymbol(currency, t.amount, locale), 15, QFont::Bold, color, {}, nullptr),
                QStringLiteral("transactionTile"), parent);
}

// Stands in place of both the heading and the list when the day has no entries.
QWidget* emptyState(QWidget* parent, const QLocale& locale) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("transactionsEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(12);
    column->addWidget(iconLabel(AppIcon::inbox, 64, report_colors::neutral(), box), 0, Qt::AlignHCenter);
    QLabel* text = styledLabel(AppText::of(locale, QStringLiteral("لا توجد معاملات في هذا اليوم")),
                               TextStyle::bodyLarge, box, mutedTextColor(box));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return box;
}

// Called only when there is at least one stock line, so the card is not drawn empty.
QWidget* stockCard(const DailySummaryData& data, QWidget* parent, const QLocale& locale) {
    QFrame* card = plainCard(QStringLiteral("stockCard"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    for (const StockAdjustmentLine& line : data.stockLines) {
        const QColor color = line.isIn ? report_colors::gain() : report_colors::loss();
        // The title carries the quantity with its sign, and the trailing figure is the line's
        // value in money, with the direction left to the colour.
        column->addWidget(
            tile(iconLabel(line.isIn ? AppIcon::addCircle : AppIcon::removeCircle, 24, color, nullptr),
                 stockLineTitle(line), stockLineSubtitle(line, locale),
                 reportLabel(moneyWithSymbol(data.currency, line.value, locale), 14, QFont::Bold, color, {},
                             nullptr),
                 QStringLiteral("stockLine"), card));
    }
    // The total row needs at least one outgoing line; with incoming lines alone it would only
    // state a sum of zero.
    if (std::any_of(data.stockLines.begin(), data.stockLines.end(), [](const auto& l) { return !l.isIn; }))
        column->addWidget(
            debtRow(QStringLiteral("قيمة المسحوب يدوياً"),
                    moneyWithSymbol(data.currency, withdrawnStockValue(data.stockLines), locale), false,
                    QStringLiteral("withdrawnRow"), card, locale));
    return card;
}

QWidget* rateTile(const ExchangeRateSummary& rate, QWidget* parent) {
    // The rate is a bare figure without a currency symbol, since the title names both currencies
    // and the direction. The colour is taken from the parent because the row is not made yet.
    return tile(iconLabel(AppIcon::currencyExchange, 24, primaryColor(parent), nullptr),
                rate.fromCurrency + QStringLiteral(" → ") + rate.toCurrency, QString(),
                reportLabel(exchangeRateFigure(rate.rate), 15, QFont::Bold, QColor(), {}, nullptr),
                QStringLiteral("rateTile"), parent);
}

} // namespace

QString dailyRowKindLabel(const TransactionSummary& row, const QLocale& locale) {
    // The shared table gives "مصروف" as "Paid" (a payroll run's state); here it is an expense.
    if (row.kindText == u"مصروف" && languageCode(locale) == u"en")
        return QStringLiteral("Expense");
    // The subtitle of an entry's row comes from here; Arabic, and all other kinds in English, go
    // through the shared table.
    return AppText::of(locale, row.kindText);
}

// Lines of 30 out, 50 in and 12.5 out give 42.5. Without outgoing lines the result is 0.
double withdrawnStockValue(const std::vector<StockAdjustmentLine>& lines) {
    double sum = 0.0;
    for (const StockAdjustmentLine& line : lines)
        if (!line.isIn)
            sum += line.value;
    return sum;
}

// The sign comes from the direction and not from the quantity, so the quantity is expected as a
// positive amount; a negative one would carry two signs.
QString stockLineTitle(const StockAdjustmentLine& line) {
    // The sign stays before its digits inside an Arabic line ("-1.5", not "1.5-").
    return line.itemName + QStringLiteral(": ") +
           ltrIsolated((line.isIn ? u'+' : u'-') + formatDisplayNumber(line.quantity, 4));
}

QString stockLineSubtitle(const StockAdjustmentLine& line, const QLocale& locale) {
    // A line without a reason is looked up with an empty string. The direction goes along with the
    // reason, because the label may depend on both.
    QString text = AppText::of(locale, StockReasons::labelAr(line.reason.value_or(QString()), line.isIn));
    // The notes are added as stored, without translation; empty notes count as none, so no dash is
    // left hanging at the end.
    if (line.notes && !line.notes->isEmpty())
        text += QStringLiteral(" - ") + *line.notes;
    return text;
}

QWidget* dailySummaryContent(const DailySummaryData& data, const QLocale& locale, QWidget* parent) {
    // For headings and card labels only: debtRow() gets the plain Arabic text, as it translates by
    // itself.
    const auto tr = [&locale](const QString& text) { return AppText::of(locale, text); };
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("dailySummaryContent"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* cards = new QHBoxLayout();
    cards->setSpacing(12);
    // This card and the next have the same stretch, so they share the width whatever the length of
    // their amounts.
    cards->addWidget(summaryCard(tr(QStringLiteral("الإيرادات")), data.revenue, AppIcon::arrowDownward,
                                 report_colors::gain(), data.currency, QStringLiteral("revenueCard"), body,
                                 locale),
                     1);
    // The day's income statement counts the cost of the goods sold among the
    // expenses, where the dashboard's month card leaves it out: the label says so.
    cards->addWidget(summaryCard(tr(QStringLiteral("المصروفات شاملة تكلفة البضاعة")), data.expenses,
                                 AppIcon::arrowUpward, report_colors::loss(), data.currency,
                                 QStringLiteral("expenseCard"), body, locale),
                     1);
    column->addLayout(cards);
    column->addWidget(netCard(data.revenue, data.expenses, data.currency, body, locale));

    // This is the one list section that shows something when it has no rows; the sections below
    // are left out with their headings.
    if (data.transactions.empty()) {
        column->addWidget(emptyState(body, locale));
    } else {
        // The opening bracket belongs to the text that is looked up, so the translation must
        // contain it too; the number and the closing bracket are added after it. Twelve entries
        // read "المعاملات (12)".
        column->addWidget(
            heading(tr(QStringLiteral("المعاملات (")) + QString::number(data.transactions.size()) + u')',
                    QStringLiteral("transactionsHeading"), body));
        QFrame* list = plainCard(QStringLiteral("transactionsCard"), body);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 6, 0, 6);
        rows->setSpacing(0);
        for (const TransactionSummary& t : data.transactions)
            rows->addWidget(transactionTile(t, data.currency, list, locale));
        column->addWidget(list);
    }
    if (!data.stockLines.empty()) {
        column->addWidget(
            heading(tr(QStringLiteral("تعديلات مخزون يدوية")), QStringLiteral("stockHeading"), body));
        column->addWidget(stockCard(data, body, locale));
    }
    if (!data.rates.empty()) {
        column->addWidget(heading(tr(QStringLiteral("أسعار الصرف")), QStringLiteral("ratesHeading"), body));
        QFrame* list = plainCard(QStringLiteral("ratesCard"), body);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 6, 0, 6);
        rows->setSpacing(0);
        for (const ExchangeRateSummary& rate : data.rates)
            rows->addWidget(rateTile(rate, list));
        column->addWidget(list);
    }
    // Either side alone is enough for the section, and each then has its own test: with 300
    // collected and nothing paid it shows the collected row and a net of 300, without a paid row.
    if (data.debtsCollected > 0 || data.debtsPaid > 0) {
        // What came into and went out of the till and the bank, and the
        // difference: what they hold more (or less) at the end of the day.
        column->addWidget(heading(tr(QStringLiteral("حركة النقدية")), QStringLiteral("debtsHeading"), body));
        QFrame* card = plainCard(QStringLiteral("debtsCard"), body);
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(0, 6, 0, 6);
        rows->setSpacing(0);
        if (data.debtsCollected > 0)
            rows->addWidget(debtRow(QStringLiteral("تم تحصيله"),
                                    moneyWithSymbol(data.currency, data.debtsCollected, locale), true,
                                    QStringLiteral("collectedRow"), card, locale));
        if (data.debtsPaid > 0)
            rows->addWidget(debtRow(QStringLiteral("تم سداده"),
                                    moneyWithSymbol(data.currency, data.debtsPaid, locale), false,
                                    QStringLiteral("paidRow"), card, locale));
        // Less out than in, or more: the sign stays before its digits, the
        // label after them, in an Arabic line too.
        const double net = data.debtsCollected - data.debtsPaid;
        // Here the sign is kept, unlike in the net card, because the label is the same for both
        // directions: 300 in and 450 out show -150 in the loss colour. A net of zero takes the
        // gain colour.
        rows->addWidget(debtRow(QStringLiteral("صافي حركة النقدية"), moneyWithSymbol(data.currency, net, locale),
                                net >= 0, QStringLiteral("cashNetRow"), card, locale));
        column->addWidget(card);
    }
    // Takes up the height left over on a short day, so the sections stay at the top instead of
    // spreading out.
    column->addStretch(1);
    // The caller gets what centredColumn() returns for the body, so it should not count on the
    // returned widget carrying the body's object name.
    return centredColumn(body, kDailyBodyWidth);
}

} // namespace tamvoria
