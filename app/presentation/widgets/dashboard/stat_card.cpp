// The metric cards and their section.
#include "presentation/widgets/dashboard/stat_card.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/common/fit_label.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Costs smaller than this in size count as no cost at all: 0.0004 hides the cost tiles, while
// 0.001 shows them.
constexpr double kCostShownFrom = 0.001;

// The name is both the object name and the selector in the style sheet, so it has to be a plain
// identifier; a space or a dot would stop the rule from matching.
QLabel* tintedIcon(AppIcon icon, const QColor& color, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(AppIcons::pixmap(icon, 22, color));
    label->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                             .arg(name, cssColor(withOpacity(color, 0.1))));
    return label;
}

QFont valueFont(TextStyle style) {
    QFont font = AppFonts::font(style);
    font.setBold(true);
    return font;
}

// A row of widgets sharing the width equally, all as high as the highest (a
// title that takes two lines does not leave its neighbours short).
QWidget* equalRow(const std::vector<QWidget*>& cells, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The cells arrive without a parent, and the row becomes their owner here. Equal stretch
    // divides what the gaps leave: three cells in 324 pixels lose 24 to two gaps and get 100 each,
    // provided their minimum widths allow it. No alignment is given, so each cell fills the row's
    // height.
    for (QWidget* cell : cells) {
        cell->setParent(row);
        layout->addWidget(cell, 1);
    }
    return row;
}

} // namespace

// Turns the figures into plain card data and creates no widgets, so the wording, colours and
// routes are all decided here and metricsSection only builds what it receives. The primary colour
// is passed in because it is read from a widget, and there is none here.
MetricCards metricCards(const DashboardStats& s, const QString& currency, const QLocale& locale,
                        const QColor& primary) {
    using namespace dashboard_colors;
    const auto looked = [&](const char16_t* text) { return AppText::of(locale, QString::fromUtf16(text)); };
    const auto money = [&](double amount) { return formatMoneyWithSymbol(locale, currency, amount); };
    MetricCards cards;
    // Each figure says what it holds: revenue is booked without the tax the
    // invoices add, payables hold the tax and wages owed beside the suppliers.
    cards.top.push_back({QStringLiteral("revenue"), looked(u"الإيرادات دون الضريبة"), money(s.revenue),
                         AppIcon::trendingUp, gain, std::nullopt, changeText(s.revenueChange),
                         s.revenueChange >= 0.0, QStringLiteral("/invoices?type=sales")});
    // Falling expenses are the good news.
    cards.top.push_back({QStringLiteral("expenses"), looked(u"المصروفات دون تكلفة البضاعة"),
                         money(s.expenses), AppIcon::trendingDown, loss, std::nullopt,
                         changeText(s.expensesChange), s.expensesChange <= 0.0,
                         QStringLiteral("/invoices?type=purchase")});
    // The size is compared, not the signed value, so a negative cost of sales such as -5 still
    // shows its tiles. Both tiles are added together or not at all, and metricsSection relies on
    // the empty list to leave out the row.
    if (std::abs(s.costOfSales) >= kCostShownFrom) {
        cards.cost.push_back({QStringLiteral("costOfGoods"), looked(u"تكلفة البضاعة المباعة"),
                              money(s.costOfSales), AppIcon::inventoryBox, loss, QStringLiteral("/reports")});
        // Gross profit is worked out here instead of being read from the figures: revenue 1000
        // with cost of sales 600 gives 400. Net profit below is taken as supplied.
        cards.cost.push_back({QStringLiteral("grossProfit"), looked(u"مجمل الربح"),
                              money(s.revenue - s.costOfSales), AppIcon::stackedLineChart, gain,
                              QStringLiteral("/reports")});
    }
    // Zero counts as profitable, so a month without any figures gets the amber card and not the
    // red warning.
    const bool profitable = s.netProfit >= 0.0;
    // The margin travels in the field that holds the change on the other large cards, so the badge
    // shows it without a case of its own. The subtitle says what that percentage is.
    cards.netProfit = {QStringLiteral("netProfit"),
                       looked(u"صافي الربح"),
                       money(s.netProfit),
                       profitable ? AppIcon::emojiEvents : AppIcon::warning,
                       profitable ? amber : red,
                       looked(u"هامش الربح"),
                       marginText(profitMargin(s.netProfit, s.revenue)),
                       profitable,
                       QStringLiteral("/daily-summary")};
    cards.balances.push_back({QStringLiteral("cash"), looked(u"الرصيد النقدي"), money(s.cashBalance),
                              AppIcon::wallet, primary, QStringLiteral("/accounts")});
    cards.balances.push_back({QStringLiteral("receivables"), looked(u"المستحقات"), money(s.receivables),
                              AppIcon::arrowDownward, gain, QStringLiteral("/debts?type=receivable")});
    cards.balances.push_back({QStringLiteral("payables"), looked(u"المطلوبات شاملة الضريبة والرواتب"),
                              money(s.payables), AppIcon::arrowUpward, loss,
                              QStringLiteral("/debts?type=payable")});
    return cards;
}

// Everything is read from the data once, while the card is built; new figures need a new card. The
// key becomes part of a style sheet selector and so must be a plain identifier.
StatCard::StatCard(const StatCardData& d, QWidget* parent) : TappableFrame(parent) {
    setObjectName(QStringLiteral("statCard_") + d.key);
    setProperty("positive", d.positive);
    const QColor outline = palette().color(QPalette::Mid);
    // The border is 1 pixel wide in both states and only its colour changes on hover, so the
    // content does not shift under the pointer. The colours are written into the sheet as fixed
    // values.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 " #%1:hover { border: 1px solid %4; }")
                      .arg(objectName(), cssColor(cardColor()), cssColor(withOpacity(outline, 0.5)),
                           cssColor(withOpacity(d.color, 0.6))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout();
    // The icon's name is derived from the card's, so the object name has to be set before this
    // line.
    top->addWidget(tintedIcon(d.icon, d.color, objectName() + QStringLiteral("_icon"), this));
    top->addStretch(1);
    // The colour follows the positive flag and not the sign in the text. Expenses that fell have a
    // negative change but are flagged positive by metricCards, so their badge takes the gain
    // colour.
    const QColor badgeColor = d.positive ? dashboard_colors::gain : dashboard_colors::loss;
    auto* badge = new QFrame(this);
    badge->setObjectName(QStringLiteral("changeBadge"));
    badge->setStyleSheet(QStringLiteral("#changeBadge { background: %1; border-radius: 8px; }")
                             .arg(cssColor(withOpacity(badgeColor, 0.1))));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 3, 8, 3);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(
        iconLabel(d.positive ? AppIcon::trendingUp : AppIcon::trendingDown, 14, badgeColor, badge));
    auto* changeLabel =
        styledLabel(d.change, TextStyle::labelMedium, badge, badgeColor, QStringLiteral("changeText"));
    changeLabel->setWordWrap(false);
    // Signs and digits read left to right in Arabic too.
    changeLabel->setText(ltrIsolated(d.change));
    badgeRow->addWidget(withWeight(changeLabel, QFont::DemiBold));
    // Aligned to the top, the badge keeps its own height; without that it would stretch to match
    // the 40 pixel icon beside it.
    top->addWidget(badge, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* value = new FitLabel(ltrIsolated(d.value), valueFont(TextStyle::headlineSmall), this);
    value->setObjectName(QStringLiteral("statValue"));
    value->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(value);
    layout->addWidget(
        styledLabel(d.title, TextStyle::bodyMedium, this, mutedTextColor(this), QStringLiteral("statTitle")));
    // The line is left out entirely when there is no subtitle, so no gap remains. Of the cards
    // made by metricCards, only net profit has one.
    if (d.subtitle)
        layout->addWidget(styledLabel(*d.subtitle, TextStyle::bodySmall, this, mutedTextColor(this),
                                      QStringLiteral("statSubtitle")));
    // Stays the last step, after every child has been created, so that a press on a label or on
    // the badge counts as a tap on the card.
    passClicksThroughChildren();
}

// Creates the three parts once and leaves their placing to arrange, which can then switch between
// the wide and the stacked form without rebuilding anything.
MiniStatCard::MiniStatCard(const MiniStatData& d, QWidget* parent) : TappableFrame(parent) {
    setObjectName(QStringLiteral("miniStat_") + d.key);
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 12px; } #%1:hover { background: %3; }")
            .arg(objectName(), cssColor(withOpacity(d.color, 0.1)), cssColor(withOpacity(d.color, 0.18))));
    _grid = new QGridLayout(this);
    // The tile may be narrower than its wide form needs: it then stacks (see arrange).
    _grid->setSizeConstraint(QLayout::SetNoConstraint);
    _grid->setContentsMargins(12, 12, 12, 12);
    _grid->setHorizontalSpacing(10);
    _grid->setVerticalSpacing(6);
    _icon = iconLabel(d.icon, 24, d.color, this);
    // Value and title share one container, so arrange can move them as a single grid item.
    _texts = new QWidget(this);
    auto* texts = new QVBoxLayout(_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* value = new FitLabel(ltrIsolated(d.value), valueFont(TextStyle::titleMedium), _texts);
    value->setObjectName(QStringLiteral("miniStatValue"));
    value->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    texts->addWidget(value);
    texts->addWidget(styledLabel(d.title, TextStyle::bodySmall, _texts, mutedTextColor(this),
                                 QStringLiteral("miniStatTitle")));
    _chevron = iconLabel(AppIcons::forwardChevron(layoutDirection()), 20, mutedTextColor(this), this);
    // Puts the parts into the grid for the first time and sets _wide to match. resizeEvent
    // compares against that flag and would otherwise leave a wide tile with nothing placed.
    arrange(true);
    passClicksThroughChildren();
}

void MiniStatCard::arrange(bool wide) {
    _wide = wide;
    // Taking a widget out of the grid does not delete it or change its parent. On the first call
    // none of them is in the grid yet, and the removal does nothing.
    for (QWidget* w : {_icon, _texts, _chevron})
        _grid->removeWidget(w);
    if (wide) {
        _grid->addWidget(_icon, 0, 0, Qt::AlignVCenter);
        _grid->addWidget(_texts, 0, 1);
        _grid->addWidget(_chevron, 0, 2, Qt::AlignVCenter);
        _grid->setColumnStretch(1, 1);
    } else {
        // The texts span all three columns of the second row. Column 1 is empty in the first row
        // but still takes the spare width, which holds the icon and the chevron at opposite ends.
        _grid->addWidget(_icon, 0, 0, Qt::AlignLeading);
        _grid->addWidget(_chevron, 0, 2, Qt::AlignTrailing);
        _grid->addWidget(_texts, 1, 0, 1, 3);
        _grid->setColumnStretch(1, 1);
    }
}

QSize MiniStatCard::minimumSizeHint() const {
    // The narrow form: the icon and the chevron side by side above the texts.
    const QMargins m = _grid->contentsMargins();
    // With margins of 12, the 24 pixel icon, the 20 pixel chevron and a gap of 10, the width comes
    // to 78. Reporting the wide form's need instead could keep a row from ever squeezing the tile
    // below kWideFrom. The 24 and 20 repeat the icon sizes in the constructor and must change with
    // them.
    return QSize(m.left() + m.right() + 24 + 20 + _grid->horizontalSpacing(),
                 QFrame::minimumSizeHint().height());
}

void MiniStatCard::resizeEvent(QResizeEvent* event) {
    TappableFrame::resizeEvent(event);
    // The limit belongs to the wide form: 150 pixels is wide, 149 is stacked.
    const bool wide = width() >= kWideFrom;
    // Rearranging changes the grid and can bring on another resize, so it is done only when the
    // form really changes. The minimum width is the same in both forms, so the switch does not
    // alter it.
    if (wide != _wide)
        arrange(wide);
}

QWidget* metricsSection(const std::optional<DashboardStats>& stats, const QString& currency,
                        const QLocale& locale, const std::function<void(const QString&)>& navigate,
                        QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("metricsSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Missing figures are different from zero figures: zeros still produce the cards, and only an
    // absent value gives this single message. The return also protects the dereference of stats
    // below.
    if (!stats) {
        auto* card = new QFrame(section);
        card->setObjectName(QStringLiteral("metricsNoData"));
        card->setProperty("card", true);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(24, 32, 24, 32);
        auto* text = styledLabel(AppText::of(locale, QStringLiteral(u"لا توجد بيانات")), TextStyle::bodyLarge,
                                 card, mutedTextColor(card), QStringLiteral("metricsNoDataText"));
        text->setAlignment(Qt::AlignCenter);
        inner->addWidget(text);
        layout->addWidget(card);
        return section;
    }
    const MetricCards cards = metricCards(*stats, currency, locale, primaryColor(section));
    // Connects a card to its screen and hands it back, so it can wrap the creation of the card.
    // navigate and route are copied into the handler because the card data is local to this
    // function and gone by the time of a tap.
    const auto go = [navigate](TappableFrame* card, const QString& route) {
        QObject::connect(card, &TappableFrame::tapped, card, [navigate, route] { navigate(route); });
        return card;
    };
    // These cards are created without a parent and belong to nobody until equalRow adopts them, so
    // each one collected here has to be passed on to it.
    std::vector<QWidget*> top;
    for (const StatCardData& d : cards.top)
        top.push_back(go(new StatCard(d), d.route));
    layout->addWidget(equalRow(top, section));
    if (!cards.cost.empty()) {
        std::vector<QWidget*> cost;
        for (const MiniStatData& d : cards.cost)
            cost.push_back(go(new MiniStatCard(d), d.route));
        layout->addWidget(equalRow(cost, section));
    }
    // Net profit goes straight into the section's column instead of an equalRow, so it takes the
    // full width and needs the section as its parent from the start.
    layout->addWidget(go(new StatCard(cards.netProfit, section), cards.netProfit.route));
    std::vector<QWidget*> balances;
    for (const MiniStatData& d : cards.balances)
        balances.push_back(go(new MiniStatCard(d), d.route));
    layout->addWidget(equalRow(balances, section));
    return section;
}

} // namespace tamvoria
