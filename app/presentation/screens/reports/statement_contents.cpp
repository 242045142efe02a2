// Sections are tinted strips over plain rows; colours carry the meaning
// (revenue green, expenses red, assets blue, liabilities orange, equity purple).
#include "presentation/screens/reports/statement_contents.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "date_format/date_pattern.h"
#include "presentation/screens/reports/report_items.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Builds the two statement pages as plain widget trees, filled once from a record and not updated
// afterwards, so other figures, another currency or another language need a new build. Each public
// builder stacks a header card, tinted sections and closing cards in one column, then returns that
// column inside a scroll area. The returned widget has no parent, so the caller must place or
// delete it. Below that level each helper parents its widgets to the card or strip it was given,
// and Qt's ownership frees them with the page. Sections grow through the frame's own layout, so
// the frame must have its layout before a head, row or foot is added.
constexpr int kStatementWidth = 760;

// The page is returned without a parent, while the scroll area takes over the widget set in it, so
// deleting the result frees the whole page. `name` goes on the scroll area; the column inside
// keeps its own object name.
QWidget* scrolled(QWidget* column, const QString& name) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport. Without it the content would stay at its
    // own size, and the wrapped labels would not reflow as the window changes.
    scroll->setWidgetResizable(true);
    scroll->setWidget(centredColumn(column, kStatementWidth));
    return scroll;
}

// Decides between the two heading forms used on both pages. Only the code "en" gives the English
// form; every other language gets the Arabic title with the English one under it.
bool englishShown(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("en");
}

// In Arabic the heading carries its English name under it; in English the
// English name alone.
QFrame* headerCard(AppIcon icon, const QString& title, const QString& english, const QLocale& locale,
                   QWidget* parent) {
    const ThemeColors& colors = AppTheme::current().colors;
    QFrame* card = reportCard(QStringLiteral("statementHeader"), colors.primaryContainer, parent);
    // This layout is used again after the function returns: incomeStatementContent appends its
    // period line through the card's layout(), so the card must leave here with a vertical layout
    // installed.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    column->addWidget(iconLabel(icon, 32, colors.onPrimaryContainer, card), 0, Qt::AlignHCenter);
    const bool inEnglish = englishShown(locale);
    // The titles arrive in both languages and are picked here, not looked up through AppText. The
    // list holds one label in English and two otherwise, and the loop below treats them alike.
    std::vector<QLabel*> labels{
        reportLabel(inEnglish ? english : title, 20, QFont::Bold, colors.onPrimaryContainer, {}, card)};
    if (!inEnglish)
        labels.push_back(reportLabel(english, 13, QFont::Normal, colors.onPrimaryContainer, {}, card));
    for (QLabel* label : labels) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    return card;
}

// A row: the label at the start (a second line under it when given), the amount at the end.
QWidget* amountRow(const QString& label, const QString& secondLine, const QString& amount, bool bold,
                   int amountSize, const QString& name, QWidget* parent) {
    // Serves both statements. The income statement passes an empty second line and a regular
    // weight; the balance sheet also uses it for its bold total rows.
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title =
        reportLabel(label, 14, bold ? QFont::Bold : QFont::Normal, QColor(), QStringLiteral("rowLabel"), row);
    // A long account name grows downwards instead of pushing the amount off the end of the row.
    title->setWordWrap(true);
    texts->addWidget(title);
    // The second label is created only when there is text for it, so a row with one name does not
    // carry an empty line and stays lower.
    if (!secondLine.isEmpty())
        texts->addWidget(reportLabel(secondLine, 12, QFont::Normal, mutedTextColor(row),
                                     QStringLiteral("rowSecondLine"), row));
    // The stretch gives all the spare width to the names. The amount keeps just the width it
    // needs, which lines the amounts up along the end edge from row to row.
    layout->addLayout(texts, 1);
    layout->addWidget(reportLabel(amount, amountSize, bold ? QFont::Bold : QFont::Medium,
                                  QColor(), QStringLiteral("rowAmount"), row));
    return row;
}

// An empty section with its layout already installed; sectionHead and the section builders append
// to it through layout() and would dereference null without it.
QFrame* sectionFrame(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    // No margins and no spacing, so the tinted strips reach the frame's edges and touch the rows.
    // The padding is carried by the strips and rows themselves.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return frame;
}

// `top` chooses which pair of corners is rounded: the head closes the card at the top, the foot at
// the bottom. `share` is the strength of the tint, 0.10 for heads and 0.05 for feet.
QWidget* tintedStrip(const QString& name, const QColor& color, double share, bool top, QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    // Asks Qt to paint this plain widget's background from the style sheet set below.
    strip->setAttribute(Qt::WA_StyledBackground);
    // The name serves as object name and as the style's selector, so it must be usable as an
    // identifier. Selecting by name keeps the background and the rounded corners off the labels
    // inside the strip. The arg call with three strings fills the places in one pass, so a percent
    // sign in a value is not taken for another place.
    strip->setStyleSheet(
        QStringLiteral("#%1 { background: %2; %3 }")
            .arg(name, cssColor(report_colors::tint(color, share)),
                 top ? QStringLiteral("border-top-left-radius: 12px; border-top-right-radius: 12px;")
                     : QStringLiteral("border-bottom-left-radius: 12px; "
                                      "border-bottom-right-radius: 12px;")));
    return strip;
}

// Lets a caller finish a head that sectionHead began. Neither pointer owns anything: the strip is
// a child of the section's frame and the row is the strip's layout. The strip is handed back so
// that added widgets can be created as its children.
struct SectionHead {
    QWidget* strip;
    QHBoxLayout* row; // its mark goes first, anything after the titles last
};

// The tinted head of a section, added to its frame: the title in the
// section's colour, with its English name fainter under it in Arabic.
SectionHead sectionHead(QFrame* frame, const QString& name, const QColor& color, const QString& title,
                        const QString& english, int titleSize, const QLocale& locale) {
    // The strip's name is derived from the section's: "revenueSection" gives "revenueSectionHead",
    // and balanceSection adds "Foot" in the same way for its closing strip.
    QWidget* strip = tintedStrip(name + QStringLiteral("Head"), color, 0.10, true, frame);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addWidget(
        reportLabel(englishShown(locale) ? english : title, titleSize, QFont::Bold, color, {}, strip));
    // A copy, because the section's colour is passed by constant reference and the title above
    // needs it at full strength.
    QColor faded = color;
    faded.setAlphaF(0.7);
    if (!englishShown(locale))
        titles->addWidget(reportLabel(english, 12, QFont::Normal, faded, {}, strip));
    // The titles take the stretch, so a mark inserted before them stays at the start and a total
    // added after them is pushed to the end edge.
    row->addLayout(titles, 1);
    frame->layout()->addWidget(strip);
    return {strip, row};
}

// Shows the total in the head, beside the title, and has no foot. The total is the one passed in
// and is not added up from the items, so both must come from the same record.
QWidget* incomeSection(const QString& name, const QColor& color, AppIcon icon, const QString& title,
                       const QString& english, double total, const std::vector<IncomeStatementItem>& items,
                       const QString& currency, const QLocale& locale, QWidget* parent) {
    QFrame* frame = sectionFrame(name, parent);
    const SectionHead head = sectionHead(frame, name, color, title, english, 15, locale);
    // sectionHead has already added the titles, so position 0 is what puts the icon in front of
    // them; the total is appended and lands behind them.
    head.row->insertWidget(0, iconLabel(icon, 24, color, head.strip));
    head.row->addWidget(
        reportLabel(moneyWithSymbol(currency, total, locale), 16, QFont::Bold, color, QStringLiteral("sectionTotal"),
                    head.strip));
    // A section without movements still keeps its head and total, with one muted line where the
    // rows would be. The 16 pixel side margins match those of amountRow, so the line starts where
    // the labels do.
    if (items.empty()) {
        QLabel* none = reportLabel(AppText::of(locale, QStringLiteral("لا توجد حركات")), 14, QFont::Normal,
                                   report_colors::neutral(), QStringLiteral("sectionEmpty"), frame);
        frame->layout()->addWidget(padded(none, QMargins(16, 12, 16, 12), frame));
    }
    for (const IncomeStatementItem& item : items)
        frame->layout()->addWidget(
            amountRow(item.label, QString(), moneyWithSymbol(currency, item.amount, locale), false, 14,
                      QStringLiteral("sectionRow"), frame));
    return frame;
}

// Differs from incomeSection in three ways: the total stands in a foot instead of the head, the
// items may include bold subtotal rows, and an empty list gets no notice, leaving the foot
// directly under the head.
QWidget* balanceSection(const QString& name, const QColor& color, AppIcon icon, const QString& title,
                        const QString& english, double total, const std::vector<BalanceSheetItem>& items,
                        const QString& currency, const QLocale& locale, QWidget* parent) {
    QFrame* frame = sectionFrame(name, parent);
    const SectionHead head = sectionHead(frame, name, color, title, english, 16, locale);
    QLabel* badge = iconLabel(icon, 20, Qt::white, head.strip);
    // A fixed square of 36 pixels with a radius of 18, half its side, makes the badge a circle.
    // Changing the size means changing the radius with it.
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(cssColor(color)));
    head.row->insertWidget(0, badge);
    // For a subtotal in English, the second line moves up to become the label and an empty one
    // takes its place, so amountRow draws a single line. This relies on subtotals carrying their
    // English name in secondLine. In Arabic both lines pass through unchanged.
    for (const BalanceSheetItem& item : items)
        frame->layout()->addWidget(amountRow(
            // A total's English name stands alone in English; an account keeps its stored names.
            item.isTotal && englishShown(locale) ? item.secondLine : item.label,
            item.isTotal && englishShown(locale) ? QString() : item.secondLine,
            moneyWithSymbol(currency, item.amount, locale), item.isTotal, 16,
            item.isTotal ? QStringLiteral("sectionTotalRow") : QStringLiteral("sectionRow"), frame));
    // Added after the rows, since the frame's layout keeps the order of the calls; the rounded
    // bottom corners only fit if this strip is last.
    QWidget* foot = tintedStrip(name + QStringLiteral("Foot"), color, 0.05, false, frame);
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(16, 12, 16, 12);
    footRow->addWidget(
        reportLabel(AppText::of(locale, QStringLiteral("الإجمالي")), 15, QFont::Bold, color, {}, foot), 1);
    footRow->addWidget(
        reportLabel(moneyWithSymbol(currency, total, locale), 18, QFont::Bold, color, QStringLiteral("sectionTotal"),
                    foot));
    frame->layout()->addWidget(foot);
    return frame;
}

// Draws the sign between two sections of the balance sheet. With `pill` it is a tinted pill
// between two horizontal rules, as for "="; without it, a bare sign, as for "+".
QWidget* operatorMark(const QString& mark, bool pill, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes a new line at each call, because one widget cannot stand in a layout at two places.
    const auto rule = [&] {
        auto* line = new QFrame(box);
        line->setFrameShape(QFrame::HLine);
        return line;
    };
    // Whatever fills this side is matched after the label with the same stretch of 1, and that
    // keeps the sign in the middle.
    if (pill)
        row->addWidget(rule(), 1);
    else
        row->addStretch(1);
    QLabel* label = reportLabel(mark, 24, QFont::Bold, QColor(), {}, box);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(56);
    if (pill)
        label->setStyleSheet(QStringLiteral("background: %1; border-radius: 16px; padding: 0 12px;")
                                 .arg(cssColor(AppTheme::current().colors.primaryContainer)));
    row->addWidget(label);
    if (pill)
        row->addWidget(rule(), 1);
    else
        row->addStretch(1);
    return box;
}

} // namespace

// The result is worked out here from the two figures and keeps its sign, unlike the net card,
// which drops the sign and says "loss" in words.
QString incomeEquationText(double revenue, double expenses, const QString& currency, const QLocale& locale) {
    return moneyWithSymbol(currency, revenue, locale) + QStringLiteral(" - ") +
           moneyWithSymbol(currency, expenses, locale) + QStringLiteral(" = ") +
           moneyWithSymbol(currency, revenue - expenses, locale);
}

// Lays out the header with its period, revenue, expenses, the net card and the equation, in that
// order. Section totals come from the record; the net is derived from them.
QWidget* incomeStatementContent(const IncomeStatement& s, const QString& currency, const QLocale& locale) {
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("incomeStatementContent"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    QFrame* header = headerCard(AppIcon::trendingUp, QStringLiteral("قائمة الدخل"),
                                QStringLiteral("Income Statement"), locale, column);
    // The start date is optional. A statement without one shows "---" in its place, while the end
    // date is read unconditionally.
    const QString from =
        s.fromDate ? formatDisplayDate(s.fromDate->date()) : QStringLiteral("---");
    QLabel* period = reportLabel(AppText::of(locale, QStringLiteral("من")) + u' ' + from + u' ' +
                                     AppText::of(locale, QStringLiteral("إلى")) + u' ' +
                                     formatDisplayDate(s.toDate.date()),
                                 14, QFont::Medium, AppTheme::current().colors.onPrimaryContainer,
                                 QStringLiteral("periodLine"), header);
    period->setAlignment(Qt::AlignCenter);
    header->layout()->addWidget(period);
    layout->addWidget(header);
    layout->addWidget(incomeSection(QStringLiteral("revenueSection"), report_colors::gain(),
                                    AppIcon::arrowDownward, QStringLiteral("الإيرادات"),
                                    QStringLiteral("Revenue"), s.totalRevenue,
                                    reportItems(s.revenues, locale), currency, locale, column));
    layout->addWidget(incomeSection(QStringLiteral("expenseSection"), report_colors::loss(),
                                    AppIcon::arrowUpward, QStringLiteral("المصروفات"),
                                    QStringLiteral("Expenses"), s.totalExpenses,
                                    reportItems(s.expenses, locale), currency, locale, column));

    // The same subtraction as in incomeEquationText, so the card and the equation below it agree.
    const double net = s.totalRevenue - s.totalExpenses;
    // Zero counts as a profit: equal revenue and expenses give a green "Net Profit" card with 0.
    // This one flag picks the title, the icon, the colour and the card's background.
    const bool profit = net >= 0;
    const QColor color = profit ? report_colors::gain() : report_colors::loss();
    QFrame* netCard = reportCard(QStringLiteral("netCard"),
                                 profit ? report_colors::gainCard() : report_colors::lossCard(), column);
    auto* netRow = new QHBoxLayout(netCard);
    netRow->setContentsMargins(16, 16, 16, 16);
    auto* netTitles = new QVBoxLayout();
    // Used in both languages: as the title itself in English, and as the fainter second line under
    // the Arabic title otherwise.
    const QString englishNet = profit ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss");
    netTitles->addWidget(reportLabel(englishShown(locale) ? englishNet
                                     : profit             ? QStringLiteral("صافي الربح")
                                                          : QStringLiteral("صافي الخسارة"),
                                     16, QFont::Medium, QColor(), QStringLiteral("netTitle"), netCard));
    if (!englishShown(locale))
        netTitles->addWidget(
            reportLabel(englishNet, 12, QFont::Normal, mutedTextColor(netCard), {}, netCard));
    netRow->addLayout(netTitles, 1);
    netRow->addWidget(iconLabel(profit ? AppIcon::trendingUp : AppIcon::trendingDown, 28, color, netCard));
    // The sign is dropped because the title, colour and arrow already carry it: 1,000 of revenue
    // and 1,500 of expenses show 500 under "Net Loss".
    netRow->addWidget(reportLabel(moneyWithSymbol(currency, std::abs(net), locale), 28, QFont::Bold, color,
                                  QStringLiteral("netAmount"), netCard));
    layout->addWidget(netCard);

    auto* equation = new QFrame(column);
    equation->setObjectName(QStringLiteral("equationCard"));
    equation->setProperty("card", true);
    auto* eq = new QVBoxLayout(equation);
    eq->setContentsMargins(16, 14, 16, 14);
    eq->setSpacing(6);
    eq->addWidget(
        reportLabel(AppText::of(locale, QStringLiteral("المعادلة")), 14, QFont::Bold, QColor(), {}, equation));
    eq->addWidget(reportLabel(AppText::of(locale, QStringLiteral("الإيرادات - المصروفات = صافي الدخل")), 13,
                              QFont::Normal,
                              mutedTextColor(equation), {}, equation));
    eq->addWidget(reportLabel(incomeEquationText(s.totalRevenue, s.totalExpenses, currency, locale), 15, QFont::DemiBold,
                              QColor(), QStringLiteral("equationLine"), equation));
    layout->addWidget(equation);
    // Takes up the spare height when the page is shorter than the view; otherwise the cards would
    // be spread or stretched to fill it.
    layout->addStretch(1);
    return scrolled(column, QStringLiteral("incomeStatementScroll"));
}

// The sections follow the accounting equation from top to bottom, assets = liabilities + equity,
// with the signs between them, and the last card repeats it in figures.
QWidget* balanceSheetContent(const BalanceSheet& b, const QString& currency, const QLocale& locale) {
    // Holds the locale by reference, which is fine because it is used only while this function
    // runs.
    const auto looked = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("balanceSheetContent"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(headerCard(AppIcon::pieChart, QStringLiteral("الميزانية العمومية"),
                                 QStringLiteral("Balance Sheet"), locale, column));
    layout->addWidget(balanceSection(
        QStringLiteral("assetsSection"), report_colors::assets(), AppIcon::wallet, QStringLiteral("الأصول"),
        QStringLiteral("Assets"), b.totalAssets,
        classifiedItems(b.currentAssets(), b.nonCurrentAssets(), QStringLiteral("asset"), locale), currency,
        locale, column));
    layout->addWidget(operatorMark(QStringLiteral("="), true, column));
    layout->addWidget(balanceSection(QStringLiteral("liabilitiesSection"), report_colors::warning(),
                                     AppIcon::creditCard, QStringLiteral("الخصوم / الالتزامات"),
                                     QStringLiteral("Liabilities"), b.totalLiabilities,
                                     classifiedItems(b.currentLiabilities(), b.nonCurrentLiabilities(),
                                                     QStringLiteral("liability"), locale),
                                     currency, locale, column));
    layout->addWidget(operatorMark(QStringLiteral("+"), false, column));
    // A list of its own, since a row that is not among the record's equity entries is appended to
    // it next.
    std::vector<BalanceSheetItem> equity = balanceItems(b.equity, locale);
    // The language is chosen here because the row is not marked as a total, and balanceSection
    // swaps names only for totals. In English the second line stays empty so that the name is not
    // shown twice.
    if (englishShown(locale))
        equity.push_back({QStringLiteral("Retained Earnings"), QString(), b.netIncome, false});
    else
        equity.push_back({QStringLiteral("الأرباح المحتجزة (صافي الدخل المتراكم)"),
                          QStringLiteral("Retained Earnings"), b.netIncome, false});
    // The net income is added to the total because its row was added to the list. With 5,000 of
    // equity and 700 of net income the foot shows 5,700.
    layout->addWidget(balanceSection(QStringLiteral("equitySection"), report_colors::equity(),
                                     AppIcon::people, QStringLiteral("حقوق الملكية"),
                                     QStringLiteral("Equity"), b.totalEquity + b.netIncome, equity, currency,
                                     locale, column));

    // The verdict is the record's own and is not derived from the sums below, which are only
    // displayed.
    const bool balanced = b.isBalanced();
    const QColor color = balanced ? report_colors::gain() : report_colors::warning();
    QFrame* card = reportCard(QStringLiteral("balanceCard"),
                              balanced ? report_colors::gainCard() : report_colors::warningCard(), column);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(10);
    auto* status = new QHBoxLayout();
    status->addStretch(1);
    status->addWidget(iconLabel(balanced ? AppIcon::checkCircle : AppIcon::warning, 22, color, card));
    status->addWidget(reportLabel(balanced ? looked(QStringLiteral("المعادلة المحاسبية متوازنة"))
                                           : looked(QStringLiteral("تحذير: المعادلة غير متوازنة")),
                                  15, QFont::Bold, color, QStringLiteral("balanceStatus"), card));
    status->addStretch(1);
    cardColumn->addLayout(status);
    // The right side of the equation, with the net income counted as equity. Liabilities of 4,000,
    // equity of 5,000 and net income of 700 give 9,700.
    const double other = b.totalLiabilities + b.totalEquity + b.netIncome;
    auto* sides = new QHBoxLayout();
    // Adds one captioned figure to `sides`. The order of the calls is the order on screen, so the
    // equals sign has to be added between the two; equal stretches keep both halves the same
    // width.
    const auto side = [&](const QString& caption, double amount, const QString& name) {
        auto* box = new QVBoxLayout();
        QLabel* top = reportLabel(caption, 13, QFont::Normal, QColor(), {}, card);
        QLabel* value = reportLabel(moneyWithSymbol(currency, amount, locale), 16, QFont::Bold, QColor(), name, card);
        top->setAlignment(Qt::AlignCenter);
        value->setAlignment(Qt::AlignCenter);
        box->addWidget(top);
        box->addWidget(value);
        sides->addLayout(box, 1);
    };
    side(looked(QStringLiteral("الأصول")), b.totalAssets, QStringLiteral("assetsTotal"));
    QLabel* equals = reportLabel(QStringLiteral("="), 20, QFont::Bold, QColor(), {}, card);
    sides->addWidget(equals);
    side(looked(QStringLiteral("الالتزامات + حقوق الملكية")), other, QStringLiteral("otherSideTotal"));
    cardColumn->addLayout(sides);
    // The difference appears only when the record says the sheet does not balance. It is shown
    // without a sign: assets of 10,000 against 9,700 give 300, and the two figures above tell
    // which side is larger.
    if (!balanced) {
        auto* divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        cardColumn->addWidget(divider);
        QLabel* gap =
            reportLabel(looked(QStringLiteral("الفرق: ")) + moneyWithSymbol(currency, std::abs(b.totalAssets - other), locale), 14,
                        QFont::Medium, report_colors::warning(), QStringLiteral("balanceDifference"), card);
        gap->setAlignment(Qt::AlignCenter);
        cardColumn->addWidget(gap);
    }
    layout->addWidget(card);
    layout->addStretch(1);
    return scrolled(column, QStringLiteral("balanceSheetScroll"));
}

} // namespace tamvoria
