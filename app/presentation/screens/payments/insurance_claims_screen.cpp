// The insurance claims screen: its header, filters, summary, insurer chips and
// the claims as a table or as cards, and the settling of a claim.
#include "presentation/screens/payments/insurance_claims_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_data_widgets.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/payments/insurance_claim_settlement.h"
#include "presentation/screens/payments/insurance_claims_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/chip_flow_layout.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/startup_providers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace tamvoria {

namespace insurance_claims_screen_detail {

// Shows the insurance claims with filters, sums and a table or cards, and runs the settling of a
// claim. A change of the claims provider picks one of these pages, in the order they are added to
// the stack, then replaces the held claims, rebuilds the summary and filters again. A change of
// filter, of layout or of a running settlement needs only the filtering step. The shown list
// consists of pointers into the held claims, so it has to be rebuilt whenever they are replaced.
// Invoices whose payment is being written stand in a set that blocks a second settlement.
enum BodyPage { loadingPage = 0, errorPage = 1, contentPage = 2 };

} // namespace insurance_claims_screen_detail

// Builds all widgets first and only then connects to the providers, because every refresh writes
// to the toolbar, the summary, the table and the cards without asking whether they exist.
InsuranceClaimsScreen::InsuranceClaimsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    using namespace insurance_claims_screen_detail;
    setObjectName(QStringLiteral("insuranceClaimsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The two headers; the width decides which one shows.
    auto* back = new ToolbarButton(AppIcon::arrowBack, tr(QStringLiteral("رجوع")), [this] { goBack(); });
    back->setObjectName(QStringLiteral("claimsBackButton"));
    auto* title = styledLabel(tr(QStringLiteral("مطالبات التأمين")), TextStyle::titleMedium, this, QColor(),
                              QStringLiteral("claimsToolbarTitle"));
    QFont semiBold = title->font();
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    _toolbar = new DesktopToolbar({back}, title, {}, this);
    root->addWidget(_toolbar);
    // The handler captures the router itself and not the screen. When there is no page to go back
    // to, the bar receives an empty function.
    AppRouter* router = &_context.router;
    _appBar = new ScreenAppBar(tr(QStringLiteral("مطالبات التأمين")),
                               router->canPop() ? std::function<void()>([router] { router->pop(); })
                                                : std::function<void()>(),
                               this);
    root->addWidget(_appBar);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    column->addWidget(buildFilters());

    // The pages are told apart by position alone: loading, then error, then content. A page added
    // between them shifts the numbers in BodyPage.
    _state = new QStackedWidget(page);
    _state->setObjectName(QStringLiteral("claimsState"));
    auto* loading = new QWidget(_state);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new BusySpinner(32, QColor(), loading), 0, Qt::AlignCenter);
    _state->addWidget(loading);
    _error =
        styledLabel(QString(), TextStyle::bodyLarge, _state, errorColor(), QStringLiteral("claimsError"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWordWrap(true);
    _state->addWidget(_error);

    auto* content = new QWidget(_state);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(12);
    _summary = new QWidget(content);
    _summary->setObjectName(QStringLiteral("claimsSummary"));
    // The layout belongs to the summary widget from here on; showSummary fetches it from there to
    // fill it.
    new ChipFlowLayout(_summary, 12);
    contentColumn->addWidget(_summary);

    _insurerCard = new QFrame(content);
    _insurerCard->setObjectName(QStringLiteral("claimsByInsurer"));
    _insurerCard->setProperty("card", true);
    auto* insurerColumn = new QVBoxLayout(_insurerCard);
    insurerColumn->setContentsMargins(16, 12, 16, 12);
    insurerColumn->addWidget(
        styledLabel(tr(QStringLiteral("حسب شركة التأمين")), TextStyle::titleSmall, _insurerCard));
    // One insurer or none may be chosen. The choice itself is kept in the filter, and the chips
    // only reflect it.
    _insurerChips = new ChipGroup(ChipGroup::Mode::singleOrNone, _insurerCard);
    _insurerChips->setObjectName(QStringLiteral("insurerChips"));
    insurerColumn->addWidget(_insurerChips);
    connect(_insurerChips, &ChipGroup::chipActivated, this, [this](const QString& key) {
        // Tapping the chosen insurer again clears the filter.
        setInsurerFilter(_filter.insurerId == key ? QStringLiteral("all") : key);
    });
    contentColumn->addWidget(_insurerCard);

    _empty = new QWidget(content);
    _empty->setObjectName(QStringLiteral("claimsEmpty"));
    auto* emptyColumn = new QVBoxLayout(_empty);
    // This stretch and the one at the end hold the icon and the text in the middle of the free
    // height.
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(iconLabel(AppIcon::healthAndSafety, 64, mutedTextColor(this), _empty), 0,
                           Qt::AlignCenter);
    _emptyText = styledLabel(QString(), TextStyle::bodyLarge, _empty, mutedTextColor(this),
                             QStringLiteral("claimsEmptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    contentColumn->addWidget(_empty, 1);

    // The desktop table inside a card, over the rows the screen holds.
    using Claim = const InsuranceClaimRow*;
    // Table rows are pointers to claims, and the functions below read through them when the table
    // asks for a cell. The claims therefore have to stay in place for as long as the table holds
    // the pointers.
    AdaptiveDataTableConfig<Claim> table;
    const auto cell = [](QString text) { return AdaptiveCell{.text = std::move(text)}; };
    // Shares of the width that leave room for amounts and the longer English headers.
    table.columns = {
        {tr(QStringLiteral("الفاتورة")), [cell](Claim r) { return cell(r->invoiceNumber); }, 3},
        {tr(QStringLiteral("المريض")), [cell](Claim r) { return cell(r->patientName); }, 2},
        {tr(QStringLiteral("شركة التأمين")), [cell](Claim r) { return cell(r->insurerName); }, 4},
        {tr(QStringLiteral("المرجع")),
         [cell](Claim r) {
             // A missing reference and one made of spaces both end up empty here and show as a
             // dash.
             const QString ref = r->claimReference.value_or(QString()).trimmed();
             return cell(ref.isEmpty() ? QStringLiteral("-") : ref);
         },
         2},
        {tr(QStringLiteral("التاريخ")), [cell](Claim r) { return cell(claimDate(r->invoiceDate)); }, 2},
        {tr(QStringLiteral("التغطية")),
         [cell, locale = _context.locale](Claim r) {
             // Each claim is shown in its own currency, unlike the sums above the table.
             return cell(moneyOnScreen(locale, r->currency, r->coverageAmount));
         },
         3},
        {tr(QStringLiteral("المتبقي على التأمين")),
         [locale = _context.locale](Claim r) {
             // The amount takes the colour of the status, so what is still owed stands out from
             // what is collected.
             return AdaptiveCell{.text = moneyOnScreen(locale, r->currency, r->insurerRemaining),
                                 .color = claim_colors::onCards(claimStatusColor(r->isOpen())),
                                 .bold = true};
         },
         4},
        {tr(QStringLiteral("الحالة")),
         [locale = _context.locale](Claim r) {
             return AdaptiveCell{.text = claimStatusText(r->isOpen(), locale),
                                 .color = claim_colors::onCards(claimStatusColor(r->isOpen()))};
         },
         2},
        {QString(),
         [this](Claim r) {
             AdaptiveCell c;
             // The cell stays empty for a collected claim and for one whose payment is being
             // written. This is decided when the cell is built, so a change to the set shows only
             // after the table gets its items again.
             if (r->isOpen() && !_settling.contains(r->invoiceId))
                 c.buttons.push_back({AppIcon::payment, claim_colors::onCards(claim_colors::green()),
                                      tr(QStringLiteral("تسجيل سداد التأمين")),
                                      [this, claim = *r] { settle(claim); }});
             return c;
         },
         1},
    };
    table.onRowTap = [this](Claim r) { openInvoice(r->invoiceId); };
    // The invoice identifies a row here, just as it does in the set of running settlements.
    table.itemKey = [](Claim r) { return r->invoiceId; };
    _tableCard = new QFrame(content);
    _tableCard->setProperty("card", true);
    auto* tableColumn = new QVBoxLayout(_tableCard);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    // Starts empty. The rows arrive with the first filtering.
    _table = new AdaptiveDataTable<Claim>(std::move(table), {}, _tableCard);
    _table->setObjectName(QStringLiteral("claimsTable"));
    tableColumn->addWidget(_table);
    contentColumn->addWidget(_tableCard, 1);

    // The narrow form: one card per claim, drawn over one view.
    _cardModel = new InsuranceClaimListModel(this);
    _cards = new QListView(content);
    _cards->setObjectName(QStringLiteral("claimCards"));
    _cards->setModel(_cardModel);
    _cards->setFrameShape(QFrame::NoFrame);
    _cards->setMouseTracking(true);
    _cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Card heights differ, from 202 for a collected claim without a reference to 272 for an open
    // one with it, so the view has to ask for each.
    _cards->setUniformItemSizes(false);
    // The view is made as tall as all its cards, which leaves the scrolling to the area around it.
    _cards->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not own its delegate, so the view is also passed as the parent to have it
    // deleted in time.
    _cards->setItemDelegate(new InsuranceClaimCardDelegate(
        _context.locale, [this](int row) { openInvoice(_cardModel->rowAt(row).invoiceId); },
        [this](int row) {
            const InsuranceClaimRow r = _cardModel->rowAt(row);
            // The painted button depends only on the claim being open, so a press during a running
            // payment arrives here and is dropped.
            if (!_settling.contains(r.invoiceId))
                settle(r);
        },
        _cards));
    // No stretch, unlike the table: this view's height is set from its cards.
    contentColumn->addWidget(_cards);
    _scroll = new QScrollArea(_state);
    _scroll->setObjectName(QStringLiteral("claimsScroll"));
    _scroll->setWidget(content);
    // The content is given at least the size of the visible area, which lets the desktop table
    // fill the height that is left.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _state->addWidget(_scroll);
    column->addWidget(_state, 1);
    root->addWidget(page, 1);

    // The sums come with the claims, made on the worker.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] {
        showSummary(_context.container.read(insuranceClaimsProvider).hasValue());
    });
    // The handler captures this screen, so the subscription is kept as a member rather than as a
    // local.
    _subscriptions.push_back(
        _context.container.listen(insuranceClaimsProvider, [this](const auto&) { onClaims(); }));
    // Set once by hand, because resizeEvent reacts only to a difference from this value. The call
    // below then applies the form for the first time.
    _desktop = useDesktopLayout(this);
    updateForm();
    // Shows whatever the provider holds at this moment, be it claims, an error or neither, without
    // waiting for a change.
    onClaims();
}

InsuranceClaimsScreen::~InsuranceClaimsScreen() = default;

// Hides the tr inherited from QObject, so a plain tr call in this class looks the text up in the
// app's own tables for the screen's locale.
QString InsuranceClaimsScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

// Runs in the middle of the constructor, before the table, the cards and the empty text exist. It
// only builds and connects the filters; nothing here may trigger a filtering yet.
QWidget* InsuranceClaimsScreen::buildFilters() {
    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("claimsFilters"));
    _filterRow = new QBoxLayout(QBoxLayout::LeftToRight, filters);
    _filterRow->setContentsMargins(0, 0, 0, 0);
    _filterRow->setSpacing(12);
    QBoxLayout* flow = _filterRow;
    _search = iconField(tr(QStringLiteral("بحث برقم الفاتورة أو المرجع أو اسم المريض")), AppIcon::search,
                        QStringLiteral("claimsSearch"), filters);
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimmed, so a space typed before or after the words does not change the result.
        _filter.search = text.trimmed();
        applyFilters();
    });
    flow->addWidget(_search);

    auto* insurerBox = new QWidget(filters);
    auto* insurerRow = new QHBoxLayout(insurerBox);
    insurerRow->setContentsMargins(0, 0, 0, 0);
    auto* insurerLabel = styledLabel(tr(QStringLiteral("شركة التأمين")), TextStyle::labelLarge, insurerBox);
    insurerLabel->setWordWrap(false);
    insurerRow->addWidget(insurerLabel);
    _insurers = new QComboBox(insurerBox);
    _insurers->setObjectName(QStringLiteral("insurerFilter"));
    _insurers->addItem(tr(QStringLiteral("كل الشركات")), QStringLiteral("all"));
    // This signal comes only from a choice by the user. Setting the index in code does not raise
    // it, so showInsurerChosen can move the list without starting another round.
    connect(_insurers, &QComboBox::activated, this, [this](int index) {
        // No index or an entry without an id falls back to "all", so the filter never holds an
        // empty id.
        const QString id = index < 0 ? QStringLiteral("all") : _insurers->itemData(index).toString();
        setInsurerFilter(id.isEmpty() ? QStringLiteral("all") : id);
    });
    insurerRow->addWidget(_insurers, 1);
    flow->addWidget(insurerBox);

    _openOnly = new ChipGroup(ChipGroup::Mode::multiple, filters);
    _openOnly->setObjectName(QStringLiteral("openOnlyFilter"));
    _openOnly->setChips({{QStringLiteral("open"), tr(QStringLiteral("المطالبات المفتوحة فقط")),
                          AppIcon::filterList, QStringLiteral("openOnlyChip")}});
    // Chosen before the signal is connected, so no filtering starts this early. The filter is not
    // written here either, which means its starting value has to agree with this chip.
    _openOnly->setSelectedKey(QStringLiteral("open"));
    connect(_openOnly, &ChipGroup::selectionChanged, this, [this](const QStringList& keys) {
        _filter.openOnly = keys.contains(QStringLiteral("open"));
        applyFilters();
    });
    flow->addWidget(_openOnly);
    // Takes the spare room at the end, so the filters stay together at the start of the row.
    flow->addStretch(1);
    return filters;
}

void InsuranceClaimsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool desktop = useDesktopLayout(this);
    // Resizing fires many times during a drag. Only crossing between the two forms does any work,
    // as each switch fills the table or the cards anew.
    if (desktop != _desktop) {
        _desktop = desktop;
        updateForm();
    }
}

// Puts the screen into the form that _desktop names. It can be called repeatedly, since each
// setting has a value for both forms.
void InsuranceClaimsScreen::updateForm() {
    _toolbar->setVisible(_desktop);
    _appBar->setVisible(!_desktop);
    // Side by side on the desktop; one under the other, full width, otherwise.
    _filterRow->setDirection(_desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (_desktop) {
        _search->setFixedWidth(320);
        _insurers->setFixedWidth(240);
    } else {
        // A fixed width sets the lower and the upper limit at once, so both have to be lifted
        // here, or the fields would keep their desktop width.
        _search->setMinimumWidth(0);
        _search->setMaximumWidth(QWIDGETSIZE_MAX);
        _insurers->setMinimumWidth(0);
        _insurers->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // In the column an unaligned chip would be stretched over the full width; at the leading edge
    // it keeps its own size. The desktop row clears that again.
    _filterRow->setAlignment(_openOnly, _desktop ? Qt::Alignment() : Qt::AlignLeading);
    // A narrow window scrolls the summary away with the cards; the desktop
    // table scrolls inside its card under a fixed summary.
    _scroll->setVerticalScrollBarPolicy(_desktop ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Only the visible form holds rows, so a switch has to hand them over.
    applyFilters();
}

// Follows every change of the provider and is also called once by the constructor.
void InsuranceClaimsScreen::onClaims() {
    using namespace insurance_claims_screen_detail;
    const auto& value = _context.container.read(insuranceClaimsProvider);
    // A value is asked for before an error, so claims that are at hand are shown even if an error
    // stands beside them.
    if (value.hasValue()) {
        _state->setCurrentIndex(contentPage);
    } else if (value.error()) {
        _error->setText(QStringLiteral("خطأ: ") + friendlyError(value.error()));
        _state->setCurrentIndex(errorPage);
    } else {
        _state->setCurrentIndex(loadingPage);
    }
    // Held, not copied: the lists below point into these rows. The rows they
    // point into until now live until they point into the new ones: the
    // summary's rebuilding lays the table out, which reads them.
    const InsuranceClaims previous =
        std::exchange(_claims, value.hasValue() ? value.value() : InsuranceClaims());
    showSummary(value.hasValue());
    // Points the shown list at the new rows. The old ones are destroyed when this function
    // returns, so this call can neither be skipped nor put off.
    applyFilters();
}

// Rebuilds the sums, the insurer list and the chips. While the claims are loading or have failed,
// it only empties and hides the summary and hides the chips.
void InsuranceClaimsScreen::showSummary(bool known) {
    QLayout* flow = _summary->layout();
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. The loop ends when the layout has nothing left to give.
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _summary->setVisible(known);
    if (!known) {
        _insurerCard->hide();
        // The insurer list and the filter are left as they are, so the user's choice outlasts a
        // reload.
        return;
    }
    // Taken from all the held claims and not from the shown ones, so the cards do not change with
    // the filters.
    const InsuranceClaimsSummary& s = _claims.summary();
    const bool ltr = _context.locale.textDirection() == Qt::LeftToRight;
    // The sums, and each insurer's, are in the company currency.
    const auto money = [this](double amount) {
        return _currency->money(_context.locale, amount);
    };
    // Used for the chips, where an amount follows the name on the same line. The list shows names
    // alone and takes them as they are.
    const auto name = [ltr](const QString& n) { return ltr ? ltrIsolated(n) : n; };
    flow->addWidget(claimSummaryCard(AppIcon::receiptLong, claim_colors::blue(),
                                     tr(QStringLiteral("إجمالي المطالبات")), QString::number(s.claimCount),
                                     QString::number(s.openClaimCount) + u' ' + tr(QStringLiteral("مفتوحة")),
                                     QStringLiteral("claimsCountCard"), _summary));
    flow->addWidget(claimSummaryCard(AppIcon::accountBalance, claim_colors::orange(),
                                     tr(QStringLiteral("مستحق على شركات التأمين")),
                                     money(s.totalInsurerRemaining), tr(QStringLiteral("رصيد غير محصل")),
                                     QStringLiteral("claimsOwedCard"), _summary));
    flow->addWidget(claimSummaryCard(AppIcon::healthAndSafety, claim_colors::green(),
                                     tr(QStringLiteral("إجمالي التغطية")), money(s.totalCoverage),
                                     tr(QStringLiteral("قيمة المطالبات")),
                                     QStringLiteral("claimsCoverageCard"), _summary));
    flow->addWidget(claimSummaryCard(AppIcon::people, claim_colors::purple(),
                                     tr(QStringLiteral("رصيد المرضى")), money(s.totalPatientRemaining),
                                     claimInsurerCount(s.insurerCount, _context.locale),
                                     QStringLiteral("claimsPatientsCard"), _summary));

    // The insurers, in the summary's order, in the list and as chips.
    std::vector<ChipItem> chips;
    // Emptying and refilling raises no activated signal, so the filter keeps its insurer while the
    // entries are replaced.
    _insurers->clear();
    _insurers->addItem(tr(QStringLiteral("كل الشركات")), QStringLiteral("all"));
    for (const InsuranceInsurerSummary& i : s.insurers) {
        _insurers->addItem(i.insurerName, i.insurerId);
        // The key is the insurer's id, the same value that a pressed chip hands back and that the
        // filter compares.
        chips.push_back({i.insurerId, name(i.insurerName) + QStringLiteral(" • ") + money(i.remaining),
                         std::nullopt, QStringLiteral("insurerChip_") + i.insurerId});
    }
    _insurerChips->setChips(std::move(chips));
    _insurerCard->setVisible(!s.insurers.empty());
    // The refilled list and the new chips do not carry the earlier choice, so it is put back from
    // the filter.
    showInsurerChosen();
}

// The list and the chips both come through here, which keeps the two in step with the filter:
// first the value, then the display, then the rows.
void InsuranceClaimsScreen::setInsurerFilter(const QString& insurerId) {
    _filter.insurerId = insurerId;
    showInsurerChosen();
    applyFilters();
}

void InsuranceClaimsScreen::showInsurerChosen() {
    // Looked up by id and not by name, so two insurers with the same name stay apart.
    const int at = _insurers->findData(_filter.insurerId);
    _insurers->setCurrentIndex(at < 0 ? 0 : at);
    // There is no chip for "all"; it is shown as no chip chosen.
    _insurerChips->setSelectedKey(
        _filter.insurerId == QLatin1String("all") ? std::nullopt : std::optional(_filter.insurerId));
}

// Rebuilds the shown rows from the held claims and the current filter. It loads nothing and keeps
// nothing from the last run, so it may be called after any change to either.
void InsuranceClaimsScreen::applyFilters() {
    _shown.clear();
    for (const InsuranceClaimRow& row : _claims)
        if (insuranceClaimMatches(row, _filter))
            _shown.push_back(&row);
    // Tells two cases apart: claims exist but the filters leave none, or there are no claims at
    // all.
    _emptyText->setText(tr(!_claims.empty() ? QStringLiteral("لا توجد نتائج مطابقة للفلاتر الحالية")
                                            : QStringLiteral("لا توجد مطالبات تأمين مسجلة")));
    const bool empty = _shown.empty();
    _empty->setVisible(empty);
    _tableCard->setVisible(!empty && _desktop);
    _cards->setVisible(!empty && !_desktop);
    if (_desktop) {
        _table->setItems(_shown);
        // The form that is not in use is emptied. The height limits set for the cards are lifted
        // as well, since they belong to the narrow form only.
        _cardModel->setRows({});
        _cards->setMinimumHeight(0);
        _cards->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        _cardModel->setRows(_shown);
        // An empty table keeps no pointers into the claims while it is out of sight.
        _table->setItems({});
        // The cards are as tall as all of them: the page scrolls, and the view
        // still draws only the cards in sight. Summed from the rows, not asked
        // of the view card by card, since the search narrows at every key.
        int height = 0;
        // The gap is already part of each height, so plain adding is enough: an open claim without
        // a reference and a collected one with it make 250 + 224 = 474.
        for (const InsuranceClaimRow* row : _shown)
            height += InsuranceClaimCardDelegate::cardHeight(*row);
        // The frame counts twice, once above the cards and once below.
        _cards->setFixedHeight(height + 2 * _cards->frameWidth());
    }
}

void InsuranceClaimsScreen::openInvoice(const QString& invoiceId) {
    _context.router.push(QStringLiteral("/invoices/") + invoiceId);
}

void InsuranceClaimsScreen::goBack() {
    _context.router.leave(this, QStringLiteral("/"));
}

// Runs from the dialog to the final message with pauses for the user and for the write. The claim
// is a copy, because the held claims may be replaced during either pause.
QFuture<void> InsuranceClaimsScreen::settle(InsuranceClaimRow claim) {
    if (_settling.contains(claim.invoiceId))
        co_return;
    QFuture<std::optional<std::pair<QString, QString>>> asking =
        askClaimSettlement(window(), _context.locale, claim);
    const std::optional<std::pair<QString, QString>> typed = co_await asking;
    // Nothing is written if the dialog was left without confirming, or if the screen is no longer
    // in sight when the answer comes.
    if (!typed || !isVisible())
        co_return;
    const auto checked = checkClaimSettlement(typed->first, typed->second, claim, _context.locale);
    // A text in the result is the refusal. It is shown as a warning and the settling ends; trying
    // again means opening the dialog anew.
    if (const QString* refusal = std::get_if<QString>(&checked)) {
        SnackBar::show(this, {*refusal, MessageTone::warning, 2000});
        co_return;
    }
    const ClaimSettlement settlement = std::get<ClaimSettlement>(checked);
    // The claim's button is gone while its payment is written: a second press records nothing twice.
    _settling.insert(claim.invoiceId);
    // The set alone changes nothing on screen. The table's button cell has to be built again to
    // see it.
    applyFilters();
    QFuture<void> writing = writeClaimSettlement(_context.container, claim, settlement);
    try {
        co_await writing;
    } catch (...) {
        // Freed after a failure too, otherwise the claim could not be settled again on this
        // screen.
        _settling.remove(claim.invoiceId);
        applyFilters();
        // The message needs the screen in sight, while the clearing above happens in either case.
        if (isVisible())
            SnackBar::show(this, {QStringLiteral("خطأ: ") + friendlyError(std::current_exception()),
                                  MessageTone::error, 2000});
        co_return;
    }
    // The held claim still has its old remaining amount at this point. New figures come through
    // the provider and not from this function.
    _settling.remove(claim.invoiceId);
    applyFilters();
    // By now the payment is recorded. Leaving the screen meanwhile costs only this message.
    if (isVisible())
        SnackBar::show(this, {AppText::of(_context.locale, QStringLiteral("تم تسجيل سداد ")) +
                                  moneyOnScreen(_context.locale, claim.currency, settlement.amount) +
                                  AppText::of(_context.locale, QStringLiteral(" من ")) + claim.insurerName,
                              MessageTone::success, 2000});
}

QWidget* buildInsuranceClaimsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    // Made without a parent, so whoever asked for the page has to place it and own it. The request
    // and the route state are not used.
    return new InsuranceClaimsScreen(context);
}

} // namespace tamvoria
