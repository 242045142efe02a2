// The today card: its layout, the values it follows, its colours.
#include "presentation/widgets/dashboard/today_hero_card.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/providers/app_appearance_provider.h"
#include "core/providers/dashboard_providers.h"
#include "core/providers/locale_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/common/fit_label.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

const QColor kOpenShiftDot(0x47, 0xCD, 0x89);
constexpr int kNewSaleWidth = 260;
constexpr int kWideScreenFrom = 700;

QLabel* heroLabel(const QString& text, TextStyle style, double opacity, const QString& name,
                  QWidget* parent) {
    auto* label = styledLabel(text, style, parent, withOpacity(Qt::white, opacity), name);
    label->setWordWrap(false);
    return label;
}

// One of the three figures: a label above its value, which shrinks rather
// than be cut where three amounts with their currency share a phone's width.
FitLabel* heroFigure(const QString& caption, const QString& name, QHBoxLayout* row, QWidget* parent) {
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    column->addWidget(heroLabel(caption, TextStyle::labelMedium, 0.85, QString(), parent));
    QFont font = AppFonts::font(TextStyle::titleMedium);
    font.setBold(true);
    auto* value = new FitLabel(QStringLiteral("0"), font, parent);
    value->setObjectName(name);
    setTextColor(value, Qt::white);
    column->addWidget(value);
    row->addLayout(column, 1);
    return value;
}

} // namespace

QColor todayCardColor(const QColor& primary, bool dark, const QColor& accent) {
    if (!dark)
        return primary;
    // Black at 25 % over the accent keeps three quarters of each channel.
    const auto shaded = [](int channel) { return int(std::lround(channel * 0.75)); };
    return QColor(shaded(accent.red()), shaded(accent.green()), shaded(accent.blue()));
}

TodayHeroCard::TodayHeroCard(ProviderContainer& container, Actions actions, QWidget* parent)
    : TappableFrame(parent), _container(container), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("todayHeroCard"));
    const QLocale locale = container.read(localeProvider).state();
    const auto looked = [&](const char16_t* text) { return AppText::of(locale, QString::fromUtf16(text)); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->addWidget(
        heroLabel(looked(u"مبيعات اليوم دون الضريبة"), TextStyle::titleSmall, 0.85, QString(), this));
    header->addStretch(1);
    auto* chip = new TappableFrame(this);
    chip->setObjectName(QStringLiteral("shiftChip"));
    chip->setStyleSheet(QStringLiteral("#shiftChip { background: %1; border-radius: 14px; }")
                            .arg(cssColor(withOpacity(Qt::white, 0.18))));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 4, 12, 4);
    chipRow->setSpacing(6);
    _chipDot = new QLabel(chip);
    _chipDot->setObjectName(QStringLiteral("shiftChipDot"));
    _chipDot->setFixedSize(8, 8);
    chipRow->addWidget(_chipDot);
    _chipText = heroLabel(QString(), TextStyle::labelMedium, 1.0, QStringLiteral("shiftChipText"), chip);
    chipRow->addWidget(_chipText);
    chip->passClicksThroughChildren();
    connect(chip, &TappableFrame::tapped, this, [this] {
        if (_tills && _actions.openShiftSheet)
            _actions.openShiftSheet();
    });
    _chip = chip;
    header->addWidget(chip);
    layout->addLayout(header);

    // The figure and its currency label read as every amount does: the label
    // just to the right of the figure, in Arabic too, the two together at the
    // card's start.
    auto* sales = new QWidget(this);
    sales->setLayoutDirection(Qt::LeftToRight);
    auto* salesRow = new QHBoxLayout(sales);
    salesRow->setContentsMargins(0, 0, 0, 0);
    salesRow->setSpacing(8);
    QFont big = AppFonts::font(TextStyle::displaySmall);
    big.setBold(true);
    _sales = new FitLabel(QStringLiteral("0"), big, sales);
    _sales->setObjectName(QStringLiteral("todaySalesValue"));
    const bool rtl = locale.textDirection() == Qt::RightToLeft;
    _sales->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setTextColor(_sales, Qt::white);
    // The figure takes the room it needs whole (refresh caps it there) and
    // shrinks where there is less; the rest of the row stays empty.
    if (rtl)
        salesRow->addStretch(0);
    salesRow->addWidget(_sales, 1);
    _currency = heroLabel(QString(), TextStyle::titleMedium, 0.85, QStringLiteral("todayCurrency"), sales);
    salesRow->addWidget(_currency, 0, Qt::AlignBottom);
    if (!rtl)
        salesRow->addStretch(0);
    layout->addWidget(sales);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("todayDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("#todayDivider { background: %1; }").arg(cssColor(withOpacity(Qt::white, 0.25))));
    layout->addWidget(line);

    auto* figures = new QHBoxLayout();
    figures->setSpacing(12);
    _count = heroFigure(looked(u"عمليات البيع"), QStringLiteral("todaySalesCount"), figures, this);
    _profit = heroFigure(looked(u"ربح اليوم"), QStringLiteral("todayProfit"), figures, this);
    _cashLabel = heroFigure(looked(u"الرصيد النقدي"), QStringLiteral("todayCash"), figures, this);
    layout->addLayout(figures);

    _newSale =
        new QPushButton(AppIcons::icon(AppIcon::pointOfSale, 22, Qt::white), looked(u"بيع جديد"), this);
    _newSale->setObjectName(QStringLiteral("newSaleButton"));
    _newSale->setFixedHeight(52);
    _newSale->setCursor(Qt::PointingHandCursor);
    connect(_newSale, &QPushButton::clicked, this, [this] {
        if (_actions.navigate)
            _actions.navigate(QStringLiteral("/pos"));
    });
    layout->addWidget(_newSale, 0, Qt::AlignLeading);
    _newSale->hide();

    passClicksThroughChildren({chip, _newSale});
    connect(this, &TappableFrame::tapped, this, [this] {
        if (_actions.navigate)
            _actions.navigate(QStringLiteral("/daily-summary"));
    });

    _subscriptions.push_back(container.listen(appAppearanceProvider, [this](const auto&) { restyle(); }));
    restyle();
}

void TodayHeroCard::showEvent(QShowEvent* event) {
    TappableFrame::showEvent(event);
    // What changed while hidden is told now, before the first frame.
    setPaused(_subscriptions, false);
    if (_following)
        return;
    // The day's figures start from the posted totals of the whole history: a
    // card built behind the loading screen must not queue that read ahead of
    // the look-ups that open the window.
    _following = true;
    const auto onChange = [this](const auto&) { refresh(); };
    _subscriptions.push_back(_container.listen(todaySummaryProvider, onChange));
    _subscriptions.push_back(_container.listen(openShiftProvider, onChange));
    _subscriptions.push_back(_container.listen(companyCurrencyProvider, onChange));
    _subscriptions.push_back(_container.listen(activeRoleProvider, onChange));
    refresh();
}

void TodayHeroCard::hideEvent(QHideEvent* event) {
    TappableFrame::hideEvent(event);
    // Behind another tab the day is not read again after each sale.
    setPaused(_subscriptions, true);
}

void TodayHeroCard::setCashBalance(std::optional<double> cash) {
    _cash = cash;
    refresh();
}

void TodayHeroCard::setShowNewSale(bool show) {
    _newSale->setVisible(show);
}

void TodayHeroCard::resizeEvent(QResizeEvent* event) {
    TappableFrame::resizeEvent(event);
    // 260 wide at the start on a wide screen; across the card otherwise.
    const bool wide = (window() ? window()->width() : width()) > kWideScreenFrom;
    if (wide) {
        _newSale->setFixedWidth(kNewSaleWidth);
        layout()->setAlignment(_newSale, Qt::AlignLeading);
    } else {
        _newSale->setMinimumWidth(0);
        _newSale->setMaximumWidth(QWIDGETSIZE_MAX);
        layout()->setAlignment(_newSale, Qt::Alignment());
    }
}

void TodayHeroCard::changeEvent(QEvent* event) {
    TappableFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !_restyling)
        restyle();
}

void TodayHeroCard::refresh() {
    if (!_following)
        return;
    // Until the company's currency is known the figures are dashes: none is
    // shown in another currency.
    const std::optional<QString> currency = knownCompanyCurrency(_container);
    const QLocale locale = _container.read(localeProvider).state();
    const auto money = [&](std::optional<double> amount) {
        return currency && amount ? moneyOnScreen(locale, *currency, *amount) : QStringLiteral("—");
    };
    const auto& summaryValue = _container.read(todaySummaryProvider);
    const DaySales* summary =
        summaryValue.status() == AsyncStatus::data && summaryValue.value() ? &*summaryValue.value() : nullptr;
    const auto& shiftValue = _container.read(openShiftProvider);
    const CashShift* shift =
        shiftValue.status() == AsyncStatus::data && shiftValue.value() ? &*shiftValue.value() : nullptr;

    const double revenue = summary ? summary->totalRevenue : 0.0;
    _sales->setFitText(currency ? ltrIsolated(formatMoney(*currency, revenue)) : QStringLiteral("—"));
    _sales->setMaximumWidth(_sales->fullWidth());
    _currency->setText(currency ? currencySymbolIn(locale, *currency) : QString());
    _count->setFitText(QString::number(summary ? summary->sales : 0));
    _profit->setFitText(money(summary ? summary->totalRevenue - summary->totalExpenses : 0.0));
    _cashLabel->setFitText(money(_cash));

    QString chip =
        AppText::of(locale, shift ? QStringLiteral(u"وردية مفتوحة") : QStringLiteral(u"لا توجد وردية"));
    if (shift && shift->profileName && !shift->profileName->isEmpty())
        chip += QStringLiteral(u" · ") + *shift->profileName;
    _chipText->setText(chip);
    _chip->setProperty("open", shift != nullptr);
    // A till's shift is the counter's: a role the counter refuses reads the
    // chip and cannot start or close a shift from it.
    _tills = RolePermissions::canAccessRoute(_container.read(activeRoleProvider), QStringLiteral("/pos"));
    _chip->setFocusPolicy(_tills ? Qt::StrongFocus : Qt::NoFocus);
    _chip->setCursor(_tills ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _chipDot->setStyleSheet(QStringLiteral("#shiftChipDot { background: %1; border-radius: 4px; }")
                                .arg(cssColor(shift ? kOpenShiftDot : withOpacity(Qt::white, 0.7))));
}

void TodayHeroCard::restyle() {
    _restyling = true;
    const AppAppearanceSettings& look = _container.read(appAppearanceProvider).state();
    const QColor color =
        todayCardColor(primaryColor(this), AppTheme::current().dark, accentColorValue(look.accentColor));
    setProperty("cardColor", color);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#todayHeroCard { background: %1; border-radius: 20px; }").arg(cssColor(color)));
    _newSale->setStyleSheet(
        QStringLiteral("#newSaleButton { background: white; color: %1; border-radius: 14px;"
                       " font-weight: 700; padding: 0 24px; min-height: 52px; max-height: 52px; }")
            .arg(cssColor(color)));
    _newSale->setIcon(AppIcons::icon(AppIcon::pointOfSale, 22, color));
    _restyling = false;
}

} // namespace tamvoria
