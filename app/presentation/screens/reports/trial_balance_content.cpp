// The rows are painted by a delegate in three columns of two, one and one
// shares, mirrored in right-to-left layouts like the heading and the totals.
// On a narrow screen the amounts keep the width their widest figure (a total,
// in its larger bold type) needs, and the account's column gives way.
#include "presentation/screens/reports/trial_balance_content.h"
#include "core/models/model_index.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/reports/report_items.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace {

// Shows a trial balance as a summary card, a heading strip, a scrolling list of accounts and a
// strip of totals. The list's model keeps its own copy of the entries and turns them into text,
// and the delegate paints each row straight from that model. Heading, rows and totals are laid out
// by different means, widget layouts for the strips and computed rectangles for the rows, and line
// up only because they share the same margins, proportions and minimum amount width. That width is
// measured from the two total labels, so these are created before anything that depends on it. The
// content is built once, in the constructor.
constexpr int kTrialRowHeight = 56;
// Room kept between two amounts, and between an amount and the account.
constexpr int kAmountGap = 16;

// The three column rectangles of a row or strip, start to end in reading
// order: each amount a quarter of the row, or `amountWidth` where more.
std::array<QRect, 3> trialColumns(const QRect& area, Qt::LayoutDirection direction, int amountWidth) {
    // A quarter of the row, raised to the needed width and capped at half so that two amounts
    // cannot exceed the row. With 150 needed, a row of 800 gives 200 per amount and 400 for the
    // account; a row of 400 gives 150 and 100; a row of 240 is capped at 120 and leaves the
    // account nothing.
    const int amount = std::min(std::max(area.width() / 4, amountWidth), area.width() / 2);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 where the next column
    // starts. The credit column takes what remains up to the area's own right edge, so the three
    // columns fill the row exactly.
    QRect account(area.left(), area.top(), area.width() - 2 * amount, area.height());
    QRect debit(account.right() + 1, area.top(), amount, area.height());
    QRect credit(debit.right() + 1, area.top(), area.right() - debit.right(), area.height());
    if (direction == Qt::RightToLeft) {
        // Reflects a column across the middle of the area. In an area from 0 to 799, an account
        // column at 0 to 399 moves to 400 to 799. The result keeps the order account, debit,
        // credit, so callers need not know the direction.
        const auto mirror = [&](const QRect& r) {
            return QRect(area.left() + area.right() - r.right(), r.top(), r.width(), r.height());
        };
        return {mirror(account), mirror(debit), mirror(credit)};
    }
    return {account, debit, credit};
}

// Paints the rows directly and draws no selected or hovered state. The amount width is fixed at
// construction, so a delegate belongs to one set of totals.
class TrialRowDelegate final : public QStyledItemDelegate {
  public:
    TrialRowDelegate(int amountWidth, QObject* parent) : QStyledItemDelegate(parent), _amountWidth(amountWidth) {}

    // No width of its own: the list's uniform size is cached at the first
    // layout, and a row as wide as the view was then scrolls sideways once
    // the view narrows. The view gives every row its own width.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, kTrialRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // An unchecked cast: this delegate works only on a view whose model is the
        // TrialBalanceModel itself. A sorting or filtering proxy placed between them would make it
        // invalid.
        const auto* model = static_cast<const TrialBalanceModel*>(index.model());
        const TrialBalanceEntry& entry = model->entryAt(index.row());
        const ThemeColors& colors = AppTheme::current().colors;
        // The view uses one painter for its rows, so the font and pen set here must be undone
        // before the next one.
        painter->save();
        // The inset of 12 pixels repeats the side margins of threeColumns; change one and the rows
        // no longer stand under the heading.
        const auto [account, debit, credit] =
            trialColumns(option.rect.adjusted(12, 0, -12, 0), option.direction, _amountWidth);
        // The side is already resolved for the direction here, so the drawing calls add
        // AlignAbsolute. Without it Qt would mirror the alignment a second time in right-to-left
        // layouts.
        const Qt::Alignment start =
            Qt::AlignVCenter | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        QFont font = option.font;
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        painter->setFont(font);
        // Grey, not the primary colour: a row opens nothing, and a code in
        // the colour of links would promise that it does.
        painter->setPen(colors.mutedText);
        // In a row of 56 pixels the code gets pixels 8 to 27 and the name 24 to 49. The boxes
        // overlap a little, but each text is centred in its own, so the lines stay apart.
        const QRect codeRect = account.adjusted(0, 8, 0, -account.height() / 2);
        painter->drawText(codeRect, start | Qt::AlignAbsolute, entry.accountCode);
        font.setPixelSize(14);
        // The painter holds a copy of the font, so the new size has to be set again. It must
        // happen before the name is shortened, because the font metrics below are those of the
        // painter's current font.
        painter->setFont(font);
        painter->setPen(colors.onSurface);
        const QRect nameRect = account.adjusted(0, account.height() / 2 - 4, 0, -6);
        // The account column is the one that gives way on a narrow screen, so a long name is cut
        // with an ellipsis instead of running under the amounts.
        painter->drawText(nameRect, start | Qt::AlignAbsolute,
                          painter->fontMetrics().elidedText(model->accountNameAt(index.row()), Qt::ElideRight,
                                                            nameRect.width()));
        // Uses the same test as trialBalanceCellText: what is not above zero is drawn as a grey
        // dash, so the colours mark only the side that holds an amount.
        const auto amount = [&](const QRect& r, double value, const QColor& color) {
            painter->setPen(value > 0 ? color : report_colors::neutral());
            painter->drawText(r, Qt::AlignCenter, model->cellText(value));
        };
        amount(debit, entry.debit, report_colors::loss());
        amount(credit, entry.credit, report_colors::gain());
        painter->setPen(colors.divider);
        // Drawn across the full row, not the inset area, so the separators run from edge to edge.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

  private:
    // The least width of an amount column, with the gap between amounts already included.
    int _amountWidth;
};

// A strip of three texts in the row's columns: the heading and the totals.
// The amounts' columns are never narrower than `amountWidth`.
QWidget* threeColumns(const QString& name, QLabel* account, QLabel* debit, QLabel* credit, int amountWidth,
                      QWidget* parent) {
    // The labels may come without a parent; adding them to the strip's layout makes them its
    // children, so the strip owns them from then on.
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    auto* row = new QHBoxLayout(strip);
    // The rows' own margins, so that the columns line up with theirs.
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    for (QLabel* label : {debit, credit}) {
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(amountWidth);
    }
    // Stretches of 2, 1 and 1 give a half and two quarters, the shares trialColumns computes. The
    // minimum width set above plays the part of its `amountWidth`.
    row->addWidget(account, 2);
    row->addWidget(debit, 1);
    row->addWidget(credit, 1);
    return strip;
}

// One side of the summary card. `name` is set on the amount's label, not on the half itself, so a
// lookup by that name finds the figure.
QWidget* summaryHalf(AppIcon icon, const QString& label, const QString& amount, const QColor& color,
                     const QString& name, QWidget* parent) {
    auto* half = new QWidget(parent);
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(4);
    column->addWidget(iconLabel(icon, 24, color, half), 0, Qt::AlignHCenter);
    QLabel* caption = reportLabel(label, 13, QFont::Medium, color, {}, half);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    QLabel* value = reportLabel(amount, 18, QFont::Bold, color, name, half);
    value->setAlignment(Qt::AlignCenter);
    column->addWidget(value);
    return half;
}

// Two halves of equal stretch with a rule between them, then the status line. The totals are the
// record's own and are not summed from the entries.
QWidget* summaryCard(const TrialBalance& tb, const QString& currency, QWidget* parent, const QLocale& locale) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("trialSummaryCard"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* halves = new QHBoxLayout();
    halves->addWidget(summaryHalf(AppIcon::arrowUpward, AppText::of(locale, QStringLiteral("إجمالي المدين")),
                                  moneyWithSymbol(currency, tb.totalDebit, locale), report_colors::loss(),
                                  QStringLiteral("totalDebitAmount"),
                                  card),
                      1);
    auto* rule = new QFrame(card);
    rule->setFrameShape(QFrame::VLine);
    halves->addWidget(rule);
    halves->addWidget(summaryHalf(AppIcon::arrowDownward,
                                  AppText::of(locale, QStringLiteral("إجمالي الدائن")),
                                  moneyWithSymbol(currency, tb.totalCredit, locale),
                                  report_colors::gain(), QStringLiteral("totalCreditAmount"), card),
                      1);
    column->addLayout(halves);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto* status = new QHBoxLayout();
    // Colour, icon and status text all follow the record's isBalanced flag, so they cannot
    // contradict each other.
    const QColor color = tb.isBalanced ? report_colors::gain() : report_colors::warning();
    status->addStretch(1);
    status->addWidget(iconLabel(tb.isBalanced ? AppIcon::checkCircle : AppIcon::warning, 20, color, card));
    status->addWidget(reportLabel(trialBalanceStatusText(tb, currency, locale), 14, QFont::Bold, color,
                                  QStringLiteral("balanceStatus"), card));
    status->addStretch(1);
    column->addLayout(status);
    return card;
}

} // namespace

// Zero and negative amounts both become "-". The painted cells and the text given by the model's
// data() come from here, so they read the same.
QString trialBalanceCellText(double amount, const QString& currency, const QLocale& locale) {
    return amount > 0 ? moneyWithSymbol(currency, amount, locale) : QStringLiteral("-");
}

// The flag decides, not the totals: the difference is worked out only for an unbalanced record,
// and without a sign. A debit of 1,500 against a credit of 1,200 reports 300.
QString trialBalanceStatusText(const TrialBalance& tb, const QString& currency, const QLocale& locale) {
    if (tb.isBalanced)
        return AppText::of(locale, QStringLiteral("الميزان متوازن ✓"));
    return AppText::of(locale, QStringLiteral("فرق: ")) +
           moneyWithSymbol(currency, std::abs(tb.totalDebit - tb.totalCredit), locale);
}

// Takes the entries by value and moves them in, so the model does not depend on the report it was
// built from staying alive.
TrialBalanceModel::TrialBalanceModel(std::vector<TrialBalanceEntry> entries, const QString& currency,
                                     const QLocale& locale, QObject* parent)
    : QAbstractListModel(parent), _entries(std::move(entries)), _currency(currency), _locale(locale) {}

// Lets the delegate write amounts without knowing the currency or the language, which only the
// model keeps.
QString TrialBalanceModel::cellText(double amount) const {
    return trialBalanceCellText(amount, _currency, _locale);
}

QString TrialBalanceModel::accountNameAt(int row) const {
    const TrialBalanceEntry& e = entryAt(row);
    return storedName(e.accountNameAr, e.accountName, _locale);
}

// A flat list: a valid parent is a row, and rows have no children, so the count there is 0.
int TrialBalanceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_entries.size());
}

// The delegate does not use this text; it serves whatever asks the model by role, such as
// assistive tools, which would otherwise get nothing from a row that is only painted. The line
// reads code, name, debit, credit, with "-" for a side without an amount.
QVariant TrialBalanceModel::data(const QModelIndex& index, int role) const {
    if (!holdsIndex(*this, index))
        return {};
    const TrialBalanceEntry& e = entryAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return e.accountCode + u' ' + accountNameAt(index.row()) + u' ' + cellText(e.debit) + u' ' +
               cellText(e.credit);
    return {};
}

TrialBalanceContent::TrialBalanceContent(const TrialBalance& tb, const QString& currency, const QLocale& locale,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trialBalanceContent"));
    auto* column = new QVBoxLayout(this);
    // No bottom margin, so the totals strip sits on the lower edge of the content.
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(10);
    column->addWidget(summaryCard(tb, currency, this, locale));

    const ThemeColors& colors = AppTheme::current().colors;
    // Both total labels are made first and without a parent, because their size hints set the
    // amount width for the heading, the rows and the totals. threeColumns takes them over at the
    // end. Hints of 110 and 96 pixels, for example, give columns of at least 126.
    QLabel* totalDebit = reportLabel(moneyWithSymbol(currency, tb.totalDebit, locale), 16, QFont::Bold,
                                     report_colors::loss(),
                                     QStringLiteral("totalsDebit"), nullptr);
    QLabel* totalCredit = reportLabel(moneyWithSymbol(currency, tb.totalCredit, locale), 16, QFont::Bold,
                                      report_colors::gain(),
                                      QStringLiteral("totalsCredit"), nullptr);
    // No entry's amount is wider than the total of its side.
    const int amountWidth =
        std::max(totalDebit->sizeHint().width(), totalCredit->sizeHint().width()) + kAmountGap;
    QWidget* heading = threeColumns(QStringLiteral("trialHeading"),
                                    reportLabel(AppText::of(locale, QStringLiteral("الحساب")), 14,
                                                QFont::Bold, colors.onPrimaryContainer, {}, nullptr),
                                    reportLabel(AppText::of(locale, QStringLiteral("مدين")), 14, QFont::Bold,
                                                report_colors::loss(), {}, nullptr),
                                    reportLabel(AppText::of(locale, QStringLiteral("دائن")), 14, QFont::Bold,
                                                report_colors::gain(), {}, nullptr),
                                    amountWidth, this);
    heading->setAttribute(Qt::WA_StyledBackground);
    heading->setStyleSheet(QStringLiteral("#trialHeading { background: %1; border-radius: 8px; }")
                               .arg(cssColor(colors.primaryContainer)));
    column->addWidget(heading);

    // Only the middle part differs: heading and totals are shown either way. The notice takes the
    // same stretch as the list would, which keeps the totals at the bottom. The list is created
    // only when there are entries.
    if (tb.entries.empty()) {
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("trialBalanceEmpty"));
        auto* box = new QVBoxLayout(empty);
        box->addStretch(1);
        box->addWidget(iconLabel(AppIcon::balance, 64, report_colors::neutral(), empty), 0, Qt::AlignHCenter);
        QLabel* text = styledLabel(AppText::of(locale, QStringLiteral("لا توجد أرصدة")), TextStyle::bodyLarge,
                                   empty, report_colors::neutral());
        text->setAlignment(Qt::AlignCenter);
        box->addWidget(text);
        box->addStretch(1);
        column->addWidget(empty, 1);
    } else {
        _list = new QListView(this);
        _list->setObjectName(QStringLiteral("trialBalanceList"));
        _list->setFrameShape(QFrame::NoFrame);
        // Lets the view measure one row and reuse the size for the others. It holds because the
        // delegate's size hint is the same for every row.
        _list->setUniformItemSizes(true);
        _list->setSelectionMode(QAbstractItemView::NoSelection);
        _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A view does not take ownership of its model or its delegate, so both get the list as
        // parent and are freed with it.
        _list->setModel(new TrialBalanceModel(tb.entries, currency, locale, _list));
        _list->setItemDelegate(new TrialRowDelegate(amountWidth, _list));
        column->addWidget(_list, 1);
    }

    // Stands outside the list, so the totals stay in sight while the accounts scroll. It reuses
    // the two labels that were measured for the column width.
    QWidget* totals = threeColumns(
        QStringLiteral("trialTotals"),
        reportLabel(AppText::of(locale, QStringLiteral("المجموع")), 16, QFont::Bold, QColor(), {}, nullptr),
        totalDebit, totalCredit, amountWidth, this);
    totals->setAttribute(Qt::WA_StyledBackground);
    totals->setStyleSheet(
        QStringLiteral("#trialTotals { border-top: 2px solid %1; }").arg(cssColor(colors.divider)));
    column->addWidget(totals);
}

} // namespace tamvoria
