// The bulk-add dialog, its checkable list model and its result.
#include "presentation/screens/invoices/invoice_bulk_add_dialog.h"
#include "core/models/model_index.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/future_coro.h"
#include "presentation/screens/invoices/invoice_form_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoice_bulk_add_detail {

using invoice_form::formText;

// Shows the product search as a checkable list and turns the ticked rows into products. Typed text
// reaches the model through setQuery, which replaces the visible keys, while ticking a row edits a
// separate key set and emits dataChanged. Both paths end in sync, which sets the count, the
// buttons and the choice between list and "no results" label from the model. The model keeps keys
// only and asks InvoiceProductSearch for each text, so the search object must outlive the dialog.
// On the add answer the keys are resolved to products, which the returned future carries.
enum Answer { cancelled = 0, added = 1 };

// The products shown for the query, each with its tick; the ticks are kept
// by product key, so they outlive the query.
class BulkAddModel final : public QAbstractListModel {
  public:
    // The two field labels are looked up once here, since data needs them for every row it paints.
    BulkAddModel(InvoiceProductSearch& search, const QLocale& locale, QObject* parent)
        : QAbstractListModel(parent), _search(search), _code(formText(locale, "الكود")),
          _barcode(formText(locale, "الباركود")) {}

    // A reset, because a new query may change every row. It emits modelReset and not dataChanged,
    // so the caller has to refresh whatever depends on the rows. _selected is left alone: two
    // products ticked earlier still count when the new query hides them.
    void setQuery(const QString& query) {
        beginResetModel();
        _shown = _search.suggestions(query);
        endResetModel();
    }
    const std::vector<qint64>& shown() const { return _shown; }
    const QSet<qint64>& selected() const { return _selected; }
    // Adds to the ticks and does not replace them: with 3 ticked and 5 shown, one of them already
    // ticked, 7 end up ticked.
    void selectShown() {
        for (const qint64 k : _shown)
            _selected.insert(k);
        changedAll();
    }
    void clearSelection() {
        _selected.clear();
        changedAll();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_shown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!holdsIndex(*this, index))
            return {};
        const qint64 key = _shown[size_t(index.row())];
        // Answered before the product lookup, as the tick depends on the key alone.
        if (role == Qt::CheckStateRole)
            return _selected.contains(key) ? Qt::Checked : Qt::Unchecked;
        // A key the search no longer resolves gives an empty row, not a null dereference.
        const auto p = _search.product(key);
        if (!p)
            return {};
        if (role == Qt::DisplayRole)
            return InvoiceProductSearch::titleOf(*p) + u'\n' +
                   InvoiceProductSearch::subtitleOf(*p, _code, _barcode);
        return {};
    }
    // Called by the view when a check box is clicked. The tick is stored under the row's product
    // key, not its row number, because rows change with the query.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !holdsIndex(*this, index))
            return false;
        const qint64 key = _shown[size_t(index.row())];
        if (value.toInt() == Qt::Checked)
            _selected.insert(key);
        else
            _selected.remove(key);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    // Without the checkable flag the view's delegate would draw the box but not let a click toggle
    // it.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
    }

  private:
    void changedAll() {
        if (!_shown.empty())
            emit dataChanged(index(0), index(int(_shown.size()) - 1), {Qt::CheckStateRole});
    }

    InvoiceProductSearch& _search;
    QString _code;
    QString _barcode;
    // Row n shows the key at position n, so the order of the suggestions is the order on screen.
    std::vector<qint64> _shown;
    // Unordered, and may hold keys that are not in _shown.
    QSet<qint64> _selected;
};

} // namespace invoice_bulk_add_detail

using namespace invoice_bulk_add_detail;
using invoice_form::formText;

QFuture<ChosenProducts> showBulkAddProductsDialog(QWidget* parent, const QLocale& l,
                                                  InvoiceProductSearch& products) {
    auto* dialog =
        new AppDialog(parent, QStringLiteral("bulkAddDialog"), formText(l, "إضافة عدة أصناف"), QString());
    auto* content = new QWidget(dialog);
    content->setFixedWidth(560);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("bulkAddSearch"));
    search->setPlaceholderText(formText(l, "ابحث ثم اختر أكثر من صنف"));
    search->addAction(AppIcons::icon(AppIcon::search, 18, mutedTextColor(content)),
                      QLineEdit::LeadingPosition);
    layout->addWidget(search);
    auto* row = new QHBoxLayout();
    QLabel* count =
        styledLabel(QString(), TextStyle::bodyMedium, content, QColor(), QStringLiteral("bulkSelectedCount"));
    row->addWidget(count, 1);
    auto* selectShown = new QPushButton(invoice_form::buttonText(formText(l, "تحديد النتائج")), content);
    selectShown->setObjectName(QStringLiteral("selectResultsButton"));
    selectShown->setProperty("variant", QStringLiteral("text"));
    auto* clear = new QPushButton(invoice_form::buttonText(formText(l, "إلغاء التحديد")), content);
    clear->setObjectName(QStringLiteral("clearSelectionButton"));
    clear->setProperty("variant", QStringLiteral("text"));
    row->addWidget(selectShown);
    row->addWidget(clear);
    layout->addLayout(row);
    // Owned by the dialog, so the raw pointer captured by the slots below stays valid as long as
    // they can run.
    auto* model = new BulkAddModel(products, l, dialog);
    auto* list = new QListView(content);
    list->setObjectName(QStringLiteral("bulkAddList"));
    list->setModel(model);
    // Lets the view measure one row and reuse its size, which keeps a long catalogue cheap to lay
    // out.
    list->setUniformItemSizes(true);
    list->setMinimumHeight(320);
    layout->addWidget(list, 1);
    QLabel* none = styledLabel(formText(l, "لا توجد نتائج مطابقة"), TextStyle::bodyMedium, content,
                               mutedTextColor(content), QStringLiteral("bulkAddNoResults"));
    none->setAlignment(Qt::AlignCenter);
    // The same minimum height as the list, so swapping the two does not make the dialog jump.
    none->setMinimumHeight(320);
    layout->addWidget(none);
    dialog->body()->addWidget(content);
    dialog->addButton(formText(l, "إلغاء"), Answer::cancelled, QStringLiteral("bulkCancelButton"));
    QPushButton* add = dialog->addButton(formText(l, "إضافة المحدد"), Answer::added,
                                         QStringLiteral("addSelectedButton"), true);
    add->setProperty("variant", QStringLiteral("filled"));
    add->setIcon(AppIcons::icon(AppIcon::playlistAddCheck, 18, AppTheme::current().colors.onPrimary));

    // Captures by value, the locale included, because it runs long after this function has
    // returned. Selecting results needs visible rows; clearing and adding need ticks, which may
    // all be hidden by the query.
    const auto sync = [=] {
        count->setText(formText(l, "المحدد") + QStringLiteral(": ") +
                       QString::number(model->selected().size()));
        const bool empty = model->shown().empty();
        list->setVisible(!empty);
        none->setVisible(empty);
        selectShown->setEnabled(!empty);
        clear->setEnabled(!model->selected().isEmpty());
        add->setEnabled(!model->selected().isEmpty());
    };
    QObject::connect(search, &QLineEdit::textChanged, dialog, [=](const QString& q) {
        model->setQuery(q);
        sync();
    });
    QObject::connect(model, &QAbstractItemModel::dataChanged, dialog, sync);
    QObject::connect(selectShown, &QPushButton::clicked, dialog, [model] { model->selectShown(); });
    QObject::connect(clear, &QPushButton::clicked, dialog, [model] { model->clearSelection(); });
    // No text has changed yet, so the first rows and the first state of the buttons are set by
    // hand.
    model->setQuery(QString());
    sync();
    search->setFocus();

    // The result is read when the answer comes, before the dialog goes.
    auto chosen = std::make_shared<ChosenProducts>();
    // Connected before dialogAnswer is called: Qt runs slots in connection order, so the list is
    // filled ahead of any slot connected to finished later.
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, model, &products](int answer) {
        if (answer != Answer::added)
            return;
        // The set has no order of its own, so the search puts the keys in order; a key without a
        // product is left out.
        for (const qint64 key : products.inCatalogueOrder(model->selected()))
            if (auto p = products.product(key))
                chosen->push_back(std::move(p));
    });
    // The answer's number is ignored, since the list is still empty unless the add button filled
    // it. A failed answer also becomes an empty list.
    return dialogAnswer(dialog).then([chosen](int) { return *chosen; }).onFailed([] {
        return ChosenProducts();
    });
}

} // namespace tamvoria
