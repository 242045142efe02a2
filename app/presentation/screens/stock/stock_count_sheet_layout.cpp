// The count sheet's widgets: the title bar with export, scan and delete, the
// busy line, the search row with the differences chip, the list of lines and
// the bar of totals with the post button.
#include "core/business/unit_codes.h"
#include "core/localization/app_text.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "presentation/screens/stock/stock_count_sheet_view.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/chip_flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace count_sheet_layout_detail {

// Builds the widgets of the count sheet and wires each to the screen's own methods, keeping in
// members those that change later. Typed searches, codes from the scan dialog and codes scanned
// into a line's field all end in submitSearch(). The list shows _proxy, while its delegate reaches
// the data through hooks that ask the screen for the row, the kept text and the draft state at the
// time they are called. Counts typed in a row come back through the commit hook to setCounted().
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);

} // namespace count_sheet_layout_detail

// _proxy must exist before this runs, since the list takes it here. _filtered, _lines and _drafts
// are read only when a signal or hook fires. The page has no parent yet, so the caller has to
// place it.
QWidget* StockCountDetailScreen::buildSheet() {
    using namespace count_sheet_layout_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("stockCountSheet"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScreenAppBar* bar = stockAppBar(_context.router, QString(), page);
    _title = bar->titleLabel();
    _title->setObjectName(QStringLiteral("stockCountTitle"));
    bar->addIconAction(AppIcon::tableChart, tr(QStringLiteral("ورقة الجرد (Excel)")),
                       QStringLiteral("exportStockCountButton"), [this] { exportSheet(); });
    bar->addIconAction(AppIcon::qrCodeScanner, tr(QStringLiteral("مسح الباركود")),
                       QStringLiteral("scanStockCountButton"), [this] {
                           showDesktopUsbScannerDialog(window(), tr(QStringLiteral("امسح الباركود")),
                                                       tr(QStringLiteral("مسح الباركود")))
                               .then(this, [this](std::optional<QString> code) {
                                   // No value means the dialog gave no code, and the search then
                                   // stays as it was.
                                   if (code)
                                       submitSearch(*code);
                               });
                       });
    _deleteButton = bar->addIconAction(AppIcon::deleteOutline, tr(QStringLiteral("حذف المسودة")),
                                       QStringLiteral("deleteStockCountButton"), [this] { deleteDraft(); });
    layout->addWidget(bar);

    _progress = new QProgressBar(page);
    _progress->setObjectName(QStringLiteral("stockCountProgress"));
    // An empty range, 0 to 0, makes Qt show a moving busy bar instead of a percentage.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(3);
    _progress->hide();
    layout->addWidget(_progress);

    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(16, 12, 16, 8);
    searchRow->setSpacing(8);
    _search = iconField(tr(QStringLiteral("بحث بالاسم أو الكود أو الرف، أو امسح الباركود")), AppIcon::search,
                        QStringLiteral("stockCountSearch"), page);
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Compared after trimming, so a blank typed after "tea" does not filter again when "tea"
        // is already the search. It also stops the signal here when the field is merely set to the
        // text already searched for.
        if (_filtered->searchText() != text.trimmed())
            setSearchText(text);
    });
    connect(_search, &QLineEdit::returnPressed, this, [this] { submitSearch(_search->text()); });
    // Its Enter finds a scanned product's line.
    NumberFieldGuard::guardedElsewhere(_search);
    searchRow->addWidget(_search, 1);
    _differencesChip = new ChipGroup(ChipGroup::Mode::multiple, page);
    _differencesChip->setObjectName(QStringLiteral("differencesOnlyChips"));
    _differencesChip->setChips({{QStringLiteral("differences"), tr(QStringLiteral("الفروقات فقط")),
                                 AppIcon::filterList, QStringLiteral("differencesOnlyChip")}});
    // The filter's state is _differencesOnly, not the chip: a click asks for the opposite of the
    // flag, whatever the chip shows.
    connect(_differencesChip, &ChipGroup::chipActivated, this,
            [this] { setDifferencesOnly(!_differencesOnly); });
    searchRow->addWidget(_differencesChip);
    layout->addLayout(searchRow);

    _list = new QListView(page);
    _list->setObjectName(QStringLiteral("stockCountLines"));
    _list->setModel(_proxy);
    _list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use its size for all of them. It holds only while the
    // delegate's sizeHint() gives every row the same height.
    _list->setUniformItemSizes(true);
    _list->setMouseTracking(true);
    // Nothing is ever selected, yet editing still works, because it follows the current row and
    // not the selection.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Includes the change of the current row, so one click or an arrow key is enough to open the
    // counted field. A row whose flags lack ItemIsEditable stays closed all the same.
    _list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _list->setTabKeyNavigation(true);
    // A view does not own its delegate, so the list is also given as the delegate's parent and
    // takes it along when it is deleted.
    _list->setItemDelegate(new CountSheetDelegate(
        {.rowAt = [this](const QModelIndex& index) -> const StockCountSheetRow& {
             // The painted row is a position in the filtered list: if the filter leaves source
             // rows 4 and 9, row 1 here reads source row 9. The return type is written out because
             // the lambda would otherwise return a copy, and the hook's reference would not
             // outlive it.
             return _lines->model()->rowAt(_filtered->sourceRowAt(index.row()));
         },
         .draftOf = [this](qint64 rowid) -> std::optional<QString> {
             const auto it = _drafts.constFind(rowid);
             // A missing entry gives nullopt and not an empty text, so the delegate can tell
             // "nothing kept" from a kept text and fall back to the stored count.
             return it == _drafts.cend() ? std::nullopt : std::optional<QString>(*it);
         },
         .commit = [this](qint64 rowid, const QString& text) { setCounted(rowid, text); },
         .isDraft = [this] { return isDraft(); },
         .hint = tr(QStringLiteral("المعدود")),
         .inSystem = tr(QStringLiteral("بالنظام")),
         .unitLabel = [this](const QString& unit) { return tr(unitLabelAr(unit)); }},
        _list));
    // A code scanned into a line's counted field finds its product's line, as the search's scan does.
    NumberFieldGuard::takeScansIn(_list, [this](const QString& code) { submitSearch(code); });
    layout->addWidget(_list, 1);
    layout->addWidget(buildBottomBar());
    return page;
}

// The bar is made without a parent and gets one when buildSheet() adds it to the page's layout.
QWidget* StockCountDetailScreen::buildBottomBar() {
    using namespace count_sheet_layout_detail;
    auto* bar = new QFrame();
    bar->setObjectName(QStringLiteral("stockCountTotals"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setProperty("card", true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    const auto figure = [bar](const char* name, const QColor& color) {
        QLabel* label = styledLabel(QString(), TextStyle::bodyMedium, bar, color, QString::fromLatin1(name));
        // Each figure stays on one line, so the flow layout moves a whole figure down instead of
        // breaking it in the middle.
        label->setWordWrap(false);
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        return label;
    };
    // The figures take the room the post button leaves, and go onto a
    // second line where one line is too narrow for them (a phone).
    auto* figures = new QWidget(bar);
    figures->setObjectName(QStringLiteral("stockCountFigures"));
    auto* flow = new ChipFlowLayout(figures, 20, 4);
    _countedLabel = figure("stockCountCounted", QColor());
    _gainLabel = figure("stockCountGain", kGreen);
    _lossLabel = figure("stockCountLoss", kRed);
    flow->addWidget(_countedLabel);
    flow->addWidget(_gainLabel);
    flow->addWidget(_lossLabel);
    row->addWidget(figures, 1, Qt::AlignVCenter);
    _postButton = new QPushButton(AppIcons::icon(AppIcon::check, 18, Qt::white),
                                  tr(QStringLiteral("ترحيل الجرد")), bar);
    _postButton->setObjectName(QStringLiteral("postStockCountButton"));
    _postButton->setProperty("variant", QStringLiteral("filled"));
    connect(_postButton, &QPushButton::clicked, this, &StockCountDetailScreen::post);
    row->addWidget(_postButton);
    _postedChip = toneChip(tr(QStringLiteral("مرحّل")), kGreen, QStringLiteral("stockCountPostedChip"), bar);
    // The bar starts out as a draft's: the post button visible and the posted chip hidden beside
    // it.
    _postedChip->hide();
    row->addWidget(_postedChip);
    return bar;
}

} // namespace tamvoria
