// The invoice list from 1200 px: toolbar with search, status and insurance
// filters, the company's figures with the kind chips, the paged table and the
// status bar with the count of every invoice.
#include "core/config/currencies.h"
#include "date_format/date_pattern.h"
#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/models/paged_list.h"
#include "core/theme/app_fonts.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/model_data_table.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoices_desktop_detail {

// The values are page indexes of _desktopBody, so they must follow the order in which
// buildDesktop() fills the stack: the loading and error pages from the helper, then the table
// area, then the empty page. A page inserted in between without its value here makes
// refreshDesktop() show the wrong one.
enum InvoicesDesktopPage { invoicesLoadingPage, invoicesErrorPage, invoicesTablePage, invoicesEmptyPage };

constexpr int kFiguresHeight = 60;

// Green marks sales and red purchases in the figure cards, the kind chips and the amount column
// alike, so a change here recolours all three together.
const QColor kFigureGreen(0x43, 0xA0, 0x47);
const QColor kFigureRed(0xE5, 0x39, 0x35);
const QColor kFigureOrange(0xFB, 0x8C, 0x00);

// One figure: a tinted card with an icon, the label and the amount.
QWidget* statCard(const QString& objectName, AppIcon icon, const QColor& color, QWidget* parent) {
    auto* card = new QFrame(parent);
    // The object name does two jobs: the style rule below selects by it, and the two labels derive
    // their names from it so that setStat() can find them. It must be unique among the cards.
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the tint on the card itself; a bare QFrame rule would also paint the
    // labels, since QLabel is a QFrame. Alpha runs to 255, so 26 is about 10 %.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(%2,%3,%4,26); border-radius: 10px; }")
                            .arg(objectName)
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 14, 6);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 22, color, card));
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    // A space until the figures come: the strip is measured with both lines.
    auto* label = styledLabel(QStringLiteral(" "), TextStyle::bodySmall, card, QColor(),
                              objectName + QStringLiteral("Label"));
    auto* value = styledLabel(QStringLiteral(" "), TextStyle::titleMedium, card, color,
                              objectName + QStringLiteral("Value"));
    // The weight is changed on a copy of the label's own font, which keeps the family and size
    // that the text style gave it.
    QFont bold = value->font();
    bold.setWeight(QFont::Bold);
    value->setFont(bold);
    label->setWordWrap(false);
    value->setWordWrap(false);
    column->addWidget(label);
    column->addWidget(value);
    row->addLayout(column);
    return card;
}

// Works only on a card from statCard(): the labels are looked up as the card's object name plus
// "Label" and "Value", and the results are used without a null check. For "figureSales" they are
// "figureSalesLabel" and "figureSalesValue".
void setStat(QWidget* card, const QString& label, double amount, const QLocale& locale, const QString& currency) {
    card->findChild<QLabel*>(card->objectName() + QStringLiteral("Label"))->setText(label);
    card->findChild<QLabel*>(card->objectName() + QStringLiteral("Value"))
        ->setText(moneyOnScreen(locale, currency, amount));
}

// A strip that scrolls sideways when its pane is narrower than it (a split
// view): the window never grows for it, and nothing in it is cut.
QScrollArea* sideScrolling(QWidget* strip) {
    // The area takes ownership of the strip but has no parent itself; the caller hands it to a
    // layout or toolbar.
    auto* area = new QScrollArea();
    area->setWidget(strip);
    // With room to spare the strip is stretched to the area's width, so the stretches inside it
    // still work; below its minimum width it keeps its size and scrolls.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A visible bar would take its height from the strip, as the area's height is fixed to the
    // strip's own just below.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is measured once, here. The strip must therefore hold all its children, with text
    // of full height, before it is passed in; content that grows taller later does not enlarge the
    // area.
    area->setFixedHeight(strip->sizeHint().height());
    area->viewport()->setAutoFillBackground(false);
    // This must come after setWidget(), which turns the strip's background filling on; done
    // earlier, it would be undone and the strip would cover what is painted behind it.
    strip->setAutoFillBackground(false);
    return area;
}

// The order is that of the status box. The codes are stored as item data and compared with
// _filter.status, where "all" stands for no status filter.
const char* const kStatuses[] = {"all", "draft", "pending", "partial", "paid", "cancelled"};

} // namespace invoices_desktop_detail

// Builds the widgets and connects them, but puts no state in them: chips, filters, body page and
// status bar get theirs from refreshDesktop(), which dereferences the members set here and so must
// run later. _list must already exist, because the table is bound to its model. The page is
// returned without a parent.
QWidget* InvoicesScreen::buildDesktop() {
    using namespace invoices_desktop_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("invoicesDesktop"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The shortcuts are only named in the tooltips; the screen binds no keys.
    auto* add = new ToolbarButton(
        AppIcon::add, tr(QStringLiteral("فاتورة جديدة")), [this] { openNewInvoice(); },
        QStringLiteral("Ctrl+N"));
    add->setObjectName(QStringLiteral("newInvoiceButton"));
    auto* refresh = new ToolbarButton(
        AppIcon::refresh, tr(QStringLiteral("تحديث")), [this] { applyQuery(); }, QStringLiteral("F5"));
    refresh->setObjectName(QStringLiteral("refreshInvoicesButton"));

    auto* middle = new QWidget();
    auto* middleRow = new QHBoxLayout(middle);
    middleRow->setContentsMargins(0, 0, 0, 0);
    middleRow->setSpacing(16);
    // The title does not go through tr(): the language code "en" gets the English word and every
    // other code the Arabic one.
    auto* title =
        new QLabel(languageCode(_context.locale) == QStringLiteral("en") ? QStringLiteral("Invoices")
                                                                         : QStringLiteral("الفواتير"),
                   middle);
    title->setObjectName(QStringLiteral("invoicesTitle"));
    QFont semiBold = AppFonts::font(TextStyle::titleMedium);
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    middleRow->addWidget(title);
    _search = iconField(tr(QStringLiteral("بحث في الفواتير...")), AppIcon::search,
                        QStringLiteral("invoicesSearchField"), middle);
    _search->setFixedWidth(300);
    // textEdited fires for typing only, not for setText(), so text put in the field by code starts
    // no search. Each keystroke goes through setSearchText() without immediate and so waits for
    // the search pause.
    connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) { setSearchText(text); });
    middleRow->addWidget(_search);
    _statusBox = new QComboBox(middle);
    _statusBox->setObjectName(QStringLiteral("invoicesStatusFilter"));
    for (const char* status : kStatuses) {
        const QString code = QString::fromLatin1(status);
        // The visible text follows the language while the code travels as item data, so the filter
        // never depends on a translated word.
        _statusBox->addItem(tr(code == u"all" ? QStringLiteral("الكل") : invoiceStatusText(code)), code);
    }
    // activated fires only when the user picks an entry, so refreshDesktop() can move the index
    // without setting the filter again.
    connect(_statusBox, &QComboBox::activated, this,
            [this](int index) { setStatusFilter(_statusBox->itemData(index).toString()); });
    middleRow->addWidget(_statusBox);
    _insuranceChip = new QToolButton(middle);
    _insuranceChip->setObjectName(QStringLiteral("invoicesInsuranceChip"));
    _insuranceChip->setText(tr(QStringLiteral("تأمين فقط")));
    _insuranceChip->setCheckable(true);
    _insuranceChip->setProperty("chip", true);
    _insuranceChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Unlike activated, toggled also fires when code changes the state; refreshDesktop() has to
    // block the signal while it sets the chip.
    connect(_insuranceChip, &QToolButton::toggled, this, [this](bool on) { setInsuranceOnly(on); });
    middleRow->addWidget(_insuranceChip);
    middleRow->addStretch(1);

    // The list's export has no action yet: the button is there and does nothing.
    auto* exportButton = new ToolbarButton(AppIcon::download, tr(QStringLiteral("تصدير")));
    exportButton->setObjectName(QStringLiteral("exportInvoicesButton"));
    auto* separator = new ToolbarSeparator();
    // This assigns the vector and drops whatever it held, so controls of the other layout have to
    // be added after buildDesktop() has run. The separator is listed with the button so that the
    // two can be treated as one.
    _createControls = {add, separator};
    // The middle strip is wrapped only now that its search, status box and chip are in it, because
    // sideScrolling() measures its height at once.
    layout->addWidget(new DesktopToolbar({add, separator, refresh}, sideScrolling(middle),
                                         {exportButton}, page));

    layout->addWidget(sideScrolling(buildFigures()));

    _desktopBody = new QStackedWidget(page);
    _desktopError = addLoadingAndErrorPages(_desktopBody, QStringLiteral("invoicesDesktopError"));

    auto* tableArea = new QWidget();
    auto* tableRow = new QHBoxLayout(tableArea);
    tableRow->setContentsMargins(16, 16, 16, 16);
    auto* host = new QFrame(tableArea);
    host->setProperty("card", true);
    // The card fills the width up to 1400 px and then stops growing, so the columns do not drift
    // apart on very wide windows.
    host->setMaximumWidth(1400);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    tableRow->addWidget(host, 1);
    std::vector<AdaptiveColumn<InvoiceListRow>> columns;
    columns.push_back({tr(QStringLiteral("رقم الفاتورة")),
                       [](const InvoiceListRow& r) { return AdaptiveCell{.text = r.invoiceNumber}; },
                       2});
    // The words are translated once and copied into the cell function, which runs for rows long
    // after these locals are gone; capturing them by reference would leave it dangling.
    const QString returnWord = tr(QStringLiteral("مرتجع")), salesWord = tr(QStringLiteral("مبيعات")),
                  purchasesWord = tr(QStringLiteral("مشتريات"));
    columns.push_back({tr(QStringLiteral("النوع")), [=](const InvoiceListRow& r) {
                           const QString& type = r.invoiceType;
                           // The return test wins over the sales test: a type that passes both
                           // reads as a return. A type that passes neither falls through to
                           // purchases, in the text and the icon alike.
                           const bool isReturn = isReturnInvoiceType(type), sale = isSalesInvoiceType(type);
                           return AdaptiveCell{.text = isReturn ? returnWord
                                                       : sale   ? salesWord
                                                                : purchasesWord,
                                               .color = invoiceKindColor(type),
                                               .icon = isReturn ? AppIcon::assignmentReturn
                                                       : sale   ? AppIcon::trendingUp
                                                                : AppIcon::trendingDown};
                       }});
    columns.push_back({tr(QStringLiteral("العميل")),
                       [locale = _context.locale](const InvoiceListRow& r) {
                           // A contact's name as stored; the words for none in the language shown.
                           const QString party = invoicePartyText(r.invoiceType, r.contactName);
                           return AdaptiveCell{.text = r.contactName ? party : AppText::of(locale, party)};
                       },
                       2});
    columns.push_back({tr(QStringLiteral("التاريخ")), [](const InvoiceListRow& r) {
                           return AdaptiveCell{
                               .text = formatDisplayDate(r.invoiceDate.date())};
                       }});
    // A local copy, so that the cell functions below can hold the locale by value and need no
    // pointer to the screen.
    const QLocale locale = _context.locale;
    // The figures read as the narrow cards read them.
    columns.push_back({tr(QStringLiteral("المبلغ")), [locale](const InvoiceListRow& r) {
                           // Each row is written in its invoice's own currency, unlike the figures
                           // above the table, which use the company's. A type that is not a sales
                           // type gets the red.
                           return AdaptiveCell{
                               .text = moneyOnScreen(locale, r.currency, r.totalAmount),
                               .color = isSalesInvoiceType(r.invoiceType) ? kFigureGreen : kFigureRed,
                               .bold = true};
                       }});
    columns.push_back({tr(QStringLiteral("المدفوع")), [locale](const InvoiceListRow& r) {
                           return AdaptiveCell{
                               .text = moneyOnScreen(locale, r.currency, r.paidAmount)};
                       }});
    columns.push_back({tr(QStringLiteral("الحالة")), [locale](const InvoiceListRow& r) {
                           return AdaptiveCell{.text = invoiceStatusChipText(r.status, locale),
                                               .color = invoiceStatusChip(r.status).color,
                                               .bold = true,
                                               .pill = true};
                       }});
    AdaptiveDataTableConfig<InvoiceListRow> config{
        .columns = std::move(columns),
        .onRowTap = [this](const InvoiceListRow& r) { openDetails(r.id, true); },
        .selectable = false};
    // The table is bound to the model _list has at this moment. Filter changes have to go through
    // that same list; replacing _list would leave the table on the old model.
    _table = new ModelDataTable<InvoiceListRow, qint64>(std::move(config), _list->model(), nullptr, host);
    _table->setObjectName(QStringLiteral("invoicesTable"));
    hostLayout->addWidget(_table);
    _desktopBody->addWidget(tableArea);

    auto* create =
        new QPushButton(AppIcons::icon(AppIcon::add, 18, Qt::white), tr(QStringLiteral("إنشاء فاتورة")));
    create->setObjectName(QStringLiteral("invoicesEmptyCreateButton"));
    create->setProperty("variant", QStringLiteral("filled"));
    // This button goes through showCreateChoice(), while the toolbar's button calls
    // openNewInvoice() directly with an empty type.
    connect(create, &QPushButton::clicked, this, &InvoicesScreen::showCreateChoice);
    _createControls.push_back(create);
    _desktopBody->addWidget(buildEmptyPage(QStringLiteral("invoicesDesktopEmptyText"), create));
    layout->addWidget(_desktopBody, 1);

    _statusCount = DesktopStatusBar::item(QString(), QStringLiteral("invoicesStatusCount"));
    _statusFilterText = DesktopStatusBar::item(QString(), QStringLiteral("invoicesStatusFilterText"));
    layout->addWidget(new DesktopStatusBar({_statusCount}, {_statusFilterText}, page));
    return page;
}

// Must leave the strip complete, since buildDesktop() measures its height as soon as this returns.
// It also registers the two sources that redraw the cards, the company's currency and the invoice
// figures.
QWidget* InvoicesScreen::buildFigures() {
    using namespace invoices_desktop_detail;
    _figures = new QWidget();
    _figures->setObjectName(QStringLiteral("invoicesFigures"));
    _figures->setMinimumHeight(kFiguresHeight);
    auto* outer = new QHBoxLayout(_figures);
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(8);
    _figureCards = new QWidget(_figures);
    auto* cards = new QHBoxLayout(_figureCards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    cards->addWidget(
        statCard(QStringLiteral("figureSales"), AppIcon::trendingUp, kFigureGreen, _figureCards));
    cards->addWidget(
        statCard(QStringLiteral("figurePurchases"), AppIcon::trendingDown, kFigureRed, _figureCards));
    cards->addWidget(statCard(QStringLiteral("figureUnpaid"), AppIcon::warning, kFigureOrange, _figureCards));
    // While the figures load (or after a failure) the strip keeps its height, empty.
    QSizePolicy keep = _figureCards->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    _figureCards->setSizePolicy(keep);
    outer->addWidget(_figureCards);
    outer->addStretch(1);
    // The kind chips: the only tab control of the wide layout.
    const std::pair<const char16_t*, QColor> tabs[] = {
        {u"الكل", QColor()}, {u"مبيعات", kFigureGreen}, {u"مشتريات", kFigureRed}};
    // The index is the chip's meaning: setTab() receives it and refreshDesktop() compares it with
    // int(_filter.kind). The order of the array must therefore stay all, sales, purchases.
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(tr(QString::fromUtf16(tabs[i].first)), _figures);
        chip->setObjectName(QStringLiteral("invoicesTabChip%1").arg(i));
        chip->setCheckable(true);
        chip->setProperty("variant", QStringLiteral("chip"));
        // A filter chip: chosen, its colour at 20 % behind a check mark in the colour.
        const QColor color = tabs[i].second.isValid() ? tabs[i].second : primaryColor(chip);
        // Kept on the chip so that refreshDesktop() can draw the check mark in the colour the
        // style rule uses.
        chip->setProperty("chipColor", color);
        chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: rgba(%1,%2,%3,51); color: %4;"
                                           " border: 1px solid %4; }")
                                .arg(color.red())
                                .arg(color.green())
                                .arg(color.blue())
                                .arg(cssColor(color)));
        // A click flips a checkable button by itself, even the one already chosen; the checks
        // match the filter once refreshDesktop() sets them. setChecked() does not emit clicked, so
        // that refresh does not come back here.
        connect(chip, &QPushButton::clicked, this, [this, i] { setTab(i); });
        outer->addWidget(chip);
        _tabChips.push_back(chip);
    }
    // showFigures() dereferences _currency, so it is created before the listener on the figures is
    // registered. Either source may be the last to arrive, hence both call the same function.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] { showFigures(); });
    _subscriptions.push_back(_context.container.listen(
        invoiceStatsProvider, [this](const auto&) { showFigures(); }, true));
    return _figures;
}

// Reads both sources afresh instead of taking the value a listener passes, so it gives the same
// result whichever of them called it.
void InvoicesScreen::showFigures() {
    using namespace invoices_desktop_detail;
    const AsyncValue<InvoiceStats>& stats = _context.container.read(invoiceStatsProvider);
    // While they or the company's currency load, or after a failure, the
    // strip stays, empty: no figure in a currency that is not the company's.
    const bool shown = stats.status() == AsyncStatus::data && _currency->isKnown();
    _figureCards->setVisible(shown);
    if (!shown)
        return;
    // The value is read only past the check above, when the status is data.
    const InvoiceStats& s = stats.value();
    const QString& currency = _currency->code();
    setStat(_figureCards->findChild<QWidget*>(QStringLiteral("figureSales")),
            tr(QStringLiteral("إجمالي المبيعات شاملة الضريبة")), s.salesTotal, _context.locale, currency);
    setStat(_figureCards->findChild<QWidget*>(QStringLiteral("figurePurchases")),
            tr(QStringLiteral("إجمالي المشتريات شاملة الضريبة")), s.purchasesTotal, _context.locale, currency);
    // The two outstanding sums are added, not set off against each other: 300 open on sales and
    // 200 on purchases read as 500, not 100.
    setStat(_figureCards->findChild<QWidget*>(QStringLiteral("figureUnpaid")),
            tr(QStringLiteral("غير مدفوع")), s.salesOutstanding + s.purchasesOutstanding, _context.locale, currency);
}

// Copies _filter and the state of _list into the widgets, one way, and can be run as often as
// needed. It has to follow each change of either, or the controls show a filter the list does not
// use.
void InvoicesScreen::refreshDesktop() {
    using namespace invoices_desktop_detail;
    for (int i = 0; i < int(_tabChips.size()); ++i) {
        QPushButton* chip = _tabChips[size_t(i)];
        // Every chip is set from the filter, so at most one stays checked, without a button group.
        chip->setChecked(i == int(_filter.kind));
        chip->setIcon(chip->isChecked()
                          ? AppIcons::icon(AppIcon::check, 16, chip->property("chipColor").value<QColor>())
                          : QIcon());
    }
    {
        const QSignalBlocker quiet(_statusBox);
        // findData() gives -1 for a code that is not in the box, and max() turns that into entry
        // 0, "all". A filter of "partial" selects entry 3.
        _statusBox->setCurrentIndex(std::max(0, _statusBox->findData(_filter.status)));
    }
    {
        // Without the blocker, setChecked() would emit toggled and call setInsuranceOnly() in the
        // middle of a refresh.
        const QSignalBlocker quiet(_insuranceChip);
        _insuranceChip->setChecked(_filter.insuranceOnly);
        _insuranceChip->setIcon(_filter.insuranceOnly
                                    ? QIcon()
                                    : AppIcons::icon(AppIcon::healthAndSafety, 16, QColor(0x1E, 0x88, 0xE5)));
    }
    // The order of the tests matters. An error comes first, so a list that failed before it ever
    // loaded does not sit on the loading page; emptiness is tested only once the list has loaded,
    // so its initial zero rows are not taken for a result.
    InvoicesDesktopPage page = invoicesTablePage;
    const bool failed = bool(_list->lastError());
    if (failed) {
        page = invoicesErrorPage;
        _desktopError->setText(QStringLiteral("خطأ: ") + friendlyError(_list->lastError()));
    } else if (!_list->isLoaded()) {
        page = invoicesLoadingPage;
    } else if (_list->model()->size() == 0) {
        page = invoicesEmptyPage;
    }
    _desktopBody->setCurrentIndex(page);
    // A negative total means the count is not known yet and shows as dots, as do loading and
    // failure; 0 is a real count and is written out. The total can be above zero while the body
    // shows the empty page, when the filters let nothing through.
    const int total = _list->totalCount();
    _statusCount->setText(failed || !_list->isLoaded() || total < 0
                              ? QStringLiteral("...")
                              : countText(_context.locale, QStringLiteral("%1 فاتورة"), total));
    // Only the status filter is named here; the search and the insurance filter leave this text
    // unchanged. For "all" the text is still set, but hidden.
    _statusFilterText->setVisible(_filter.status != QStringLiteral("all"));
    _statusFilterText->setText(tr(QStringLiteral("تصفية:")) + u' ' + tr(invoiceStatusText(_filter.status)));
}

} // namespace tamvoria
