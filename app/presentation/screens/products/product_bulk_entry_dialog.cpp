// The multi-row product entry: its grid, its checks and the one creation job.
#include "presentation/screens/products/product_bulk_entry_dialog.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/screens/products/product_units_state.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/import_progress_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/providers.h"
#include "repositories/inventory_repository.h"
#include "services/stock_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace product_bulk_entry_detail {

// An empty cell shows its hint in the muted colour; number cells open a
// numeric keyboard; the barcode cell takes a scan as its value.
class HintDelegate final : public QStyledItemDelegate {
  public:
    // The column numbers come from the caller, so the delegate works the same whether or not the
    // grid has a quantity column. Hints are keyed by column, and a column without an entry shows
    // none.
    HintDelegate(QHash<int, QString> hints, QSet<int> numeric, int barcode, QObject* parent)
        : QStyledItemDelegate(parent), _hints(std::move(hints)), _numeric(std::move(numeric)), _barcode(barcode) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class paints first, so the background and any selection colour lie under the
        // hint and do not cover it.
        QStyledItemDelegate::paint(painter, option, index);
        const QString hint = _hints.value(index.column());
        // The hint is only painted, never stored in the table, so drafts() still reads such a cell
        // as empty and the hint goes as soon as the cell has text.
        if (hint.isEmpty() || !index.data().toString().isEmpty())
            return;
        // The view uses one painter for many cells; without save and restore the muted pen would
        // carry over to the cells painted next.
        painter->save();
        painter->setPen(withOpacityColor(option.palette.color(QPalette::Text)));
        painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeading, hint);
        painter->restore();
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // This only asks an on-screen keyboard for a number layout. It does not refuse other
        // characters, which is why proceedWithSave() still checks the numbers.
        if (_numeric.contains(index.column()))
            editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (index.column() == _barcode)
            NumberFieldGuard::takesCodes(editor);
        return editor;
    }

  private:
    // The colour is taken by value, so the palette's own colour stays as it is. Starting from the
    // palette's text colour keeps the hint in step with the theme.
    static QColor withOpacityColor(QColor c) {
        c.setAlphaF(0.45f);
        return c;
    }
    QHash<int, QString> _hints;
    QSet<int> _numeric;
    int _barcode;
};

// Column positions in the grid, with column 0 left for the row number. The defaults describe the
// grid without a quantity column; quantity = -1 marks it as absent, and drafts() reads a negative
// column as empty text.
struct Columns {
    int name = 1, nameAr = 2, code = 3, barcode = 4, salePrice = 5, cost = 6;
    int quantity = -1;
    int remove = 7;
};

// With the quantity column, quantity takes position 7 and the remove button moves to 8, giving 9
// columns; without it, remove stays at 7 and there are 8. Every place that addresses a cell must
// ask with the same flag, or it hits the wrong column.
Columns columnsFor(bool quantity) {
    Columns c;
    if (quantity) {
        c.quantity = 7;
        c.remove = 8;
    }
    return c;
}

} // namespace product_bulk_entry_detail

ProductBulkEntryDialog::ProductBulkEntryDialog(Setup setup, QWidget* parent)
    : QDialog(parent), _setup(std::move(setup)) {
    using namespace product_bulk_entry_detail;
    setObjectName(QStringLiteral("productBulkEntryDialog"));
    setWindowTitle(tr(QStringLiteral("إدخال عدة أصناف يدوياً")));
    setModal(true);
    // A press outside closes it, never while the rows are created.
    dismissOnPressOutside(this, [this] { return _busy; });
    const Columns c = columnsFor(_setup.quantityColumn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(styledLabel(tr(QStringLiteral("إدخال عدة أصناف يدوياً")), TextStyle::titleLarge, this,
                                  QColor(), QStringLiteral("bulkEntryTitle")));
    layout->addWidget(styledLabel(tr(QStringLiteral("أدخل الأسماء والأسعار في عدة صفوف دفعة واحدة.")),
                                  TextStyle::bodySmall, this, mutedTextColor(this)));

    QStringList headers = {
        QStringLiteral("#"),          tr(QStringLiteral("الاسم *")),  tr(QStringLiteral("الاسم العربي")),
        tr(QStringLiteral("الكود")),  tr(QStringLiteral("الباركود")), tr(QStringLiteral("سعر البيع")),
        tr(QStringLiteral("التكلفة"))};
    // The headers must follow the order in Columns: seven fixed ones, the optional quantity, then
    // an empty one over the remove buttons. Their number sets the table's column count, so it has
    // to equal c.remove + 1.
    if (_setup.quantityColumn)
        headers << tr(QStringLiteral("الكمية"));
    headers << QString();
    _table = new QTableWidget(0, int(headers.size()), this);
    _table->setObjectName(QStringLiteral("bulkEntryTable"));
    tabLeavesTable(_table);
    _table->setHorizontalHeaderLabels(headers);
    _table->verticalHeader()->hide();
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell opens for typing as soon as it becomes current, so an editor is often still open when
    // the save button is pressed; saveAll() deals with that.
    _table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One width for each of the columns 0 to 6, adding up to 932. With the remove column that
    // makes 980, and 1092 with quantity, more than the minimum table width of 900, so a narrow
    // dialog scrolls sideways.
    const int widths[] = {40, 180 + 12, 160 + 12, 120 + 12, 140 + 12, 110 + 12, 110 + 12};
    for (int i = 0; i < 7; ++i)
        _table->setColumnWidth(i, widths[i]);
    if (_setup.quantityColumn)
        _table->setColumnWidth(c.quantity, 100 + 12);
    _table->setColumnWidth(c.remove, 48);
    QSet<int> numeric = {c.salePrice, c.cost};
    if (_setup.quantityColumn)
        numeric.insert(c.quantity);
    // A view does not take ownership of its delegate, so the table is passed as parent to have it
    // deleted along with the table.
    _table->setItemDelegate(new HintDelegate(
        {{c.name, tr(QStringLiteral("اسم الصنف"))}, {c.nameAr, tr(QStringLiteral("اختياري"))}}, numeric,
        c.barcode, _table));
    _table->setMinimumSize(900, 280);
    layout->addWidget(_table, 1);

    auto* add = new QPushButton(AppIcons::icon(AppIcon::add, 18, primaryColor(this)),
                                tr(QStringLiteral("إضافة صف")), this);
    add->setObjectName(QStringLiteral("bulkEntryAddRow"));
    add->setProperty("variant", QStringLiteral("text"));
    connect(add, &QPushButton::clicked, this, &ProductBulkEntryDialog::addRow);
    layout->addWidget(add, 0, Qt::AlignLeading);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    _cancelButton = new QPushButton(tr(QStringLiteral("إلغاء")), this);
    _cancelButton->setObjectName(QStringLiteral("bulkEntryCancel"));
    _cancelButton->setProperty("variant", QStringLiteral("text"));
    // reject() is virtual, so this connection ends in the override below and cancelling asks about
    // typed rows just as Escape does.
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    _saveButton = new QPushButton(tr(QStringLiteral("حفظ الكل")), this);
    _saveButton->setObjectName(QStringLiteral("bulkEntrySave"));
    _saveButton->setProperty("variant", QStringLiteral("filled"));
    // Push buttons in a dialog are auto-default, and Enter could press this one while a cell is
    // being filled in. Switching that off keeps Enter from starting a save.
    _saveButton->setAutoDefault(false);
    connect(_saveButton, &QPushButton::clicked, this, &ProductBulkEntryDialog::saveAll);
    actions->addWidget(_cancelButton);
    actions->addWidget(_saveButton);
    layout->addLayout(actions);

    // The rows come last because addRow() needs the table with its columns in place.
    for (int i = 0; i < kStartRows; ++i)
        addRow();
}

// Hides QObject::tr, so the phrases in this class are looked up by AppText in the dialog's locale
// and not in Qt's translation files.
QString ProductBulkEntryDialog::tr(const QString& text) const {
    return AppText::of(_setup.locale, text);
}

// Refused checks use the default warning tone; only a failed creation passes error as true.
void ProductBulkEntryDialog::message(const QString& text, bool error) {
    SnackBar::show(this, {text, error ? MessageTone::error : MessageTone::warning, 4000});
}

int ProductBulkEntryDialog::rowCount() const {
    return _table->rowCount();
}

void ProductBulkEntryDialog::addRow() {
    using namespace product_bulk_entry_detail;
    const Columns c = columnsFor(_setup.quantityColumn);
    const int row = _table->rowCount();
    _table->insertRow(row);
    auto* number = new QTableWidgetItem();
    number->setFlags(Qt::ItemIsEnabled);
    number->setTextAlignment(Qt::AlignCenter);
    // refreshRemoveButtons() writes to this item without a null check, so each row must have it
    // before that method runs.
    _table->setItem(row, 0, number);
    for (int col = 1; col < c.remove; ++col)
        _table->setItem(row, col, new QTableWidgetItem());
    auto* remove = new QToolButton(_table);
    remove->setObjectName(QStringLiteral("bulkEntryRemove"));
    remove->setIcon(AppIcons::icon(AppIcon::deleteOutline, 20, errorColor()));
    remove->setAutoRaise(true);
    // The button is captured, not its row number, because rows shift: after the first row is
    // removed, the button of the third sits in the second. The click therefore searches for the
    // row that holds the button now.
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        for (int r = 0; r < _table->rowCount(); ++r)
            if (_table->cellWidget(r, columnsFor(_setup.quantityColumn).remove) == remove)
                removeRow(r);
    });
    _table->setCellWidget(row, c.remove, remove);
    // This numbers the new row and also enables the first row's button again when the grid grows
    // from one row to two.
    refreshRemoveButtons();
}

// Rows that do not exist and the last remaining row are left alone, so the grid always offers a
// row to type in. What was typed in a removed row is dropped without a question.
void ProductBulkEntryDialog::removeRow(int row) {
    if (_table->rowCount() <= 1 || row < 0 || row >= _table->rowCount())
        return;
    _table->removeRow(row);
    refreshRemoveButtons();
}

// Row numbers follow the rows; the last row left cannot be removed.
void ProductBulkEntryDialog::refreshRemoveButtons() {
    const int remove = product_bulk_entry_detail::columnsFor(_setup.quantityColumn).remove;
    for (int r = 0; r < _table->rowCount(); ++r) {
        _table->item(r, 0)->setText(QString::number(r + 1));
        if (QWidget* button = _table->cellWidget(r, remove))
            button->setEnabled(_table->rowCount() > 1);
    }
}

// Returns one draft for each table row, blank rows included, with the text exactly as typed. Index
// i is thus always grid row i + 1, and proceedWithSave() depends on that for its row numbers.
std::vector<BulkProductDraft> ProductBulkEntryDialog::drafts() const {
    using namespace product_bulk_entry_detail;
    const Columns c = columnsFor(_setup.quantityColumn);
    const auto text = [this](int row, int col) {
        // A column of -1 gives empty text, which is how the quantity stays blank when the grid has
        // no such column.
        const QTableWidgetItem* item = col >= 0 ? _table->item(row, col) : nullptr;
        return item ? item->text() : QString();
    };
    std::vector<BulkProductDraft> out;
    for (int r = 0; r < _table->rowCount(); ++r)
        out.push_back({.name = text(r, c.name),
                       .nameAr = text(r, c.nameAr),
                       .code = text(r, c.code),
                       .barcode = text(r, c.barcode),
                       .salePrice = text(r, c.salePrice),
                       .cost = text(r, c.cost),
                       .quantity = text(r, c.quantity)});
    return out;
}

void ProductBulkEntryDialog::reject() {
    // The question is asynchronous, so a second Escape or press on cancel can arrive while it is
    // open; it is ignored and no second question appears.
    if (_asking)
        return;
    const std::vector<BulkProductDraft> rows = drafts();
    if (_busy ||
        std::none_of(rows.begin(), rows.end(), [](const BulkProductDraft& r) { return r.hasAnyValue(); })) {
        QDialog::reject();
        return;
    }
    _asking = true;
    askToDiscardTyped(this, _setup.locale, QStringLiteral("bulkEntryDiscardDialog"))
        .then(this, [this](QFuture<bool> answer) {
            // The flag is cleared whatever the answer, so a later attempt to close asks again. A
            // question that ends without a result counts as keeping the rows.
            _asking = false;
            if (answer.resultCount() > 0 && answer.result())
                QDialog::reject();
        });
}

void ProductBulkEntryDialog::setBusy(bool busy) {
    _busy = busy;
    _saveButton->setEnabled(!busy);
}

void ProductBulkEntryDialog::saveAll() {
    if (_busy)
        return;
    // Taking the focus ends the cell being typed in, which hands its text to
    // the table; the save goes on after that has been delivered.
    _saveButton->setFocus();
    QTimer::singleShot(0, this, &ProductBulkEntryDialog::proceedWithSave);
}

// The checks that need only the typed rows run first, and the catalogue is read last. The dialog
// becomes busy only after the immediate checks pass, so the early returns have nothing to undo.
void ProductBulkEntryDialog::proceedWithSave() {
    std::vector<NumberedDraft> rows;
    const std::vector<BulkProductDraft> all = drafts();
    // Blank rows are skipped, but each kept draft carries its number from the grid: entries in
    // rows 1 and 4 stay 1 and 4, not 1 and 2.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].hasAnyValue())
            rows.push_back({int(i) + 1, all[i]});
    if (rows.empty()) {
        message(tr(QStringLiteral("أدخل صنفاً واحداً على الأقل")));
        return;
    }
    for (const NumberedDraft& r : rows) {
        if (!r.draft.hasValidNumbers(_setup.quantityColumn)) {
            message(tr(QStringLiteral("تأكد من صحة الاسم والقيم الرقمية في الصفوف المدخلة")));
            return;
        }
    }
    if (const auto duplicate = findDraftDuplicateWithinRows(rows)) {
        message(*duplicate);
        return;
    }
    const std::optional<QString> tenantId = _setup.container.read(currentTenantIdProvider);
    if (!tenantId) {
        message(QStringLiteral("لا يوجد نشاط محدد حالياً."));
        return;
    }
    // From here each way out has to clear the busy state: a refusal below does so itself,
    // otherwise create() does when its job ends.
    setBusy(true);
    auto db = holdValue(_setup.container, databaseProvider);
    auto products = holdValue(_setup.container, productRepositoryProvider);
    // The job captures copies and not the dialog, so it does not depend on the dialog while it
    // runs. The continuation has the dialog as context and runs only while that exists.
    onUiThread(db->run([db, products, rows, tenant = *tenantId] {
        return findDraftDuplicateInCatalogue(rows, products->getProducts(tenant, true));
    })).then(this, [this, rows, tenant = *tenantId](QFuture<std::optional<QString>> done) {
        std::optional<QString> duplicate;
        try {
            // result() throws again what the job threw. The error text goes into the same optional
            // as a duplicate, so a failed look-up also stops the save.
            duplicate = done.result();
        } catch (const std::exception& e) {
            duplicate = productSaveErrorMessage(friendlyError(e));
        }
        if (duplicate) {
            setBusy(false);
            message(*duplicate);
            return;
        }
        create(rows, tenant);
    });
}

void ProductBulkEntryDialog::create(const std::vector<NumberedDraft>& rows, const QString& tenantId) {
    // The form is read once, so all rows of the batch share the same attributes and the same
    // warehouse.
    const ProductFormValues form = _setup.formValues();
    std::vector<NewProductWithStock> drafts;
    for (const NumberedDraft& r : rows)
        drafts.push_back(newProductFromDraft(r.draft, form, tenantId));
    const std::optional<QString> warehouse = form.warehouseId;
    ProviderContainer& container = _setup.container;
    auto db = holdValue(container, databaseProvider);
    auto products = holdValue(container, productRepositoryProvider);
    auto inventory = holdValue(container, inventoryRepositoryProvider);
    auto stock = holdValue(container, stockServiceProvider);
    // The card belongs to the window and may be gone before the job ends; the QPointer then reads
    // as null and finish() is skipped.
    QPointer<ImportProgressDialog> progress =
        new ImportProgressDialog(window(), tr(QStringLiteral("جاري إنشاء الأصناف...")));
    progress->open();
    // One turn first, so the progress card is on screen before the work starts.
    QTimer::singleShot(0, this, [=, this] {
        onUiThread(db->run([db, products, inventory, stock, drafts, warehouse] {
            return ProductSaving(*db, *products, *inventory, *stock).createAll(drafts, warehouse);
        })).then(this, [this, progress](QFuture<int> done) {
            // The card is finished before the result is read, since reading it may throw and a
            // failure must take the card away too.
            if (progress)
                progress->finish();
            int created = 0;
            try {
                created = done.result();
            } catch (const std::exception& e) {
                setBusy(false);
                message(productSaveErrorMessage(friendlyError(e)), true);
                emit saveEnded(false);
                return;
            }
            setBusy(false);
            // The count has to be stored before accept(), because the form's finished handler
            // reads created() to build its message. A count of 0 leaves the dialog open.
            _created = created;
            emit saveEnded(true);
            if (created > 0)
                accept();
        });
    });
}

} // namespace tamvoria
