// The count sheet: the followed lines with their filter, the header read on
// its own, the commits of the counted fields, the scan, posting, deleting and
// the export.
#include "presentation/screens/stock/stock_count_detail_screen.h"

#include "core/business/unit_codes.h"
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/services/excel_service.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/stock/stock_count_sheet_view.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace count_detail_detail {

// The posting dialog writes its gain line in the first colour and its loss line in the second.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);

// Tells the followed list how to read one count: all its lines, the lines of given row ids, or the
// order alone. Every lambda that reads keeps its own hold on the repository and its own copy of
// the id, so it can run long after the constructor that asked for it has returned.
FollowedQueries<StockCountSheetRow> sheetQueries(std::shared_ptr<StockCountRepository> counts,
                                                 const QString& id) {
    FollowedQueries<StockCountSheetRow> q;
    q.table = QStringLiteral("stock_count_lines");
    q.readAll = [counts, id] { return counts->getSheetRows(id); };
    q.readRows = [counts, id](const std::vector<qint64>& rowids) {
        return counts->getSheetRows(id, &rowids);
    };
    q.readOrder = [counts, id] { return counts->getSheetOrder(id); };
    q.rowidOf = [](const StockCountSheetRow& r) { return r.rowid; };
    // A count changes nothing of the order: only a product's shelf or name moves its line.
    q.orderKeyOf = [](const StockCountSheetRow& r) {
        // Whether there is a shelf is a part of the key of its own, so a line with no shelf and a
        // line whose shelf is an empty text get different keys although both give the same string.
        return QVariant(
            QVariantList{r.shelfLocation.has_value(), r.shelfLocation.value_or(QString()), r.productName});
    };
    q.searchFields = [](const StockCountSheetRow& r) {
        return SearchIndex::Fields{r.productName, r.productNameAr, r.code,
                                   r.barcode,     r.category,      r.shelfLocation};
    };
    // A sale moves a product's stock: only that product's line is read again.
    q.relatedTables = {QStringLiteral("products")};
    q.rowsOfRelated = [counts, id](const QString&, const ChangedRows& rows) -> std::optional<QSet<qint64>> {
        // A change that does not name its rows cannot be turned into a set of lines. The answer is
        // then nullopt, which is not the same as an empty set, meaning that no line of this count
        // is concerned.
        if (rows.all)
            return std::nullopt;
        return counts->sheetRowsOfProducts(id, rows.rowids);
    };
    return q;
}

} // namespace count_detail_detail

// The order of the steps matters: the first read is queued before the followed list is created,
// the pages and connections come next, and the answer of the first read is attached last, when
// every widget it fills exists. The tenant is read once here and kept for all later reads.
StockCountDetailScreen::StockCountDetailScreen(const ScreenContext& context, const QString& countId,
                                               QWidget* parent)
    : QWidget(parent), _context(context), _id(countId),
      _tenant(context.container.read(currentTenantIdProvider)) {
    using namespace count_detail_detail;
    setObjectName(QStringLiteral("stockCountDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // The gain and the loss are the company's money; its currency may be read after them.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] { refreshChrome(); });
    auto db = holdValue(_context.container, databaseProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    // The header and the first screenful are queued ahead of the whole count,
    // so the sheet shows before the rest is read. Their answer is taken once
    // the screen is built (it may already be there).
    std::optional<QFuture<FirstScreen>> firstScreen;
    // Without a tenant nothing is queued here, and the end of the constructor goes through
    // readHeader() instead. The job takes copies of the id and the tenant because it runs away
    // from the interface thread.
    if (_tenant)
        firstScreen = db->run([counts, id = _id, tenant = *_tenant] {
            FirstScreen first{.count = counts->getCount(id, tenant), .rows = {}};
            // Lines are read only for a count found under this tenant; otherwise the rows stay
            // empty and the missing page is shown.
            if (first.count)
                first.rows = counts->getSheetRows(id, nullptr, kFirstScreenRows);
            return first;
        });
    _lines = new FollowedList<StockCountSheetRow>(*db, sheetQueries(counts, _tenant ? _id : QString()),
                                                  {{QString(), {}}}, this);
    _filtered = new FilteredListModel(_lines->model(), this);
    // The filter looks at _differencesOnly each time it is asked and is not told when the flag
    // flips, so whoever changes the flag must call refilter() afterwards. The row it receives is a
    // row of the followed model, not of the filtered one.
    _filtered->setRowFilter(
        [this](int row) { return !_differencesOnly || sheetHasDifference(_lines->model()->rowAt(row)); });
    // The models are stacked: followed lines, then the filter, then this proxy, which
    // refreshChrome() makes editable or not.
    _proxy = new CountSheetProxy(this);
    _proxy->setSourceModel(_filtered);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    // The pages are added in the order of the Page enum (loading 0, error 1, missing 2, sheet 3).
    // page() and refreshChrome() cast between index and enum, so a page added or moved here must
    // move in the enum too.
    _pages->addWidget(loadingPage());
    _pages->addWidget(centredTextPage(QStringLiteral("stockCountError"), &_errorText, errorColor()));
    QLabel* missing = nullptr;
    _pages->addWidget(centredTextPage(QStringLiteral("stockCountMissing"), &missing));
    missing->setText(tr(QStringLiteral("الجرد غير موجود")));
    _pages->addWidget(buildSheet());
    layout->addWidget(_pages);

    // A single-shot timer of 0 ms gathers a burst of model signals: each start() while it waits
    // only restarts it, and onLinesChanged() runs once when control is back in the event loop. If
    // 40 lines change in one go, the totals are summed once, not 40 times.
    auto* coalesce = new QTimer(this);
    coalesce->setSingleShot(true);
    coalesce->setInterval(0);
    connect(coalesce, &QTimer::timeout, this, &StockCountDetailScreen::onLinesChanged);
    connect(_lines->model(), &QAbstractItemModel::rowsInserted, coalesce, qOverload<>(&QTimer::start));
    connect(_lines->model(), &QAbstractItemModel::rowsRemoved, coalesce, qOverload<>(&QTimer::start));
    connect(_lines->model(), &QAbstractItemModel::modelReset, coalesce, qOverload<>(&QTimer::start));
    connect(_lines->model(), &QAbstractItemModel::dataChanged, coalesce, qOverload<>(&QTimer::start));
    connect(_lines, &FollowedListBase::loaded, coalesce, qOverload<>(&QTimer::start));
    connect(_lines, &FollowedListBase::updated, coalesce, qOverload<>(&QTimer::start));
    // A failed read of the lines uses the same flag and text as a failed header, so the error page
    // replaces the sheet even when the count itself was read. The next header read that succeeds
    // lowers the flag again.
    connect(_lines, &FollowedListBase::failed, this, [this](const QString& error) {
        _headerFailed = true;
        _failure = error;
        refreshChrome();
    });
    // The header follows its table: post() does not read the count again itself, so a new status
    // reaches the screen through this signal, and with it the read-only state.
    connect(db.get(), &AppDatabase::rowsChanged, this, [this](const DatabaseChanges& changes) {
        if (changes.touches(QStringLiteral("stock_counts")))
            readHeader();
    });
    if (!firstScreen) {
        readHeader();
        return;
    }
    // Naming this screen as the context runs the continuation on its thread and drops it if the
    // screen is gone by then. Taking the future rather than its value lets result() throw the
    // worker's exception inside the try.
    firstScreen->then(this, [this](QFuture<FirstScreen> done) {
        std::optional<FirstScreen> first;
        try {
            first = done.result();
        } catch (const std::exception& e) {
            showHeader(std::nullopt, friendlyError(e));
            return;
        }
        // The header goes first because refreshChrome() writes the title and the totals only once
        // _count is set.
        showHeader(std::move(first->count));
        showFirstScreen(std::move(first->rows));
    });
}

// Defined here because the header only declares FollowedCompanyCurrency, and the unique_ptr needs
// the complete type to delete it.
StockCountDetailScreen::~StockCountDetailScreen() = default;

QString StockCountDetailScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

StockCountDetailScreen::Page StockCountDetailScreen::page() const {
    return Page(_pages->currentIndex());
}

// False as long as no count is held, so posting, deleting and scanning refuse by themselves before
// the header has arrived.
bool StockCountDetailScreen::isDraft() const {
    return _count && _count->status == stock_count_status::draft;
}

// The header part counts as read after a failure or a missing count too, so this does not promise
// that count() holds a value.
bool StockCountDetailScreen::isLoaded() const {
    return _headerRead && _lines->isLoaded();
}

// Without a tenant there is nothing to ask for: the header counts as read with no count held,
// which leads to the missing page. Otherwise the worker's answer, good or bad, ends in
// showHeader().
void StockCountDetailScreen::readHeader() {
    if (!_tenant) {
        _headerRead = true;
        refreshChrome();
        emit shown();
        return;
    }
    auto db = holdValue(_context.container, databaseProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    onUiThread(db->run([counts, id = _id, tenant = *_tenant] {
        return counts->getCount(id, tenant);
    })).then(this, [this](QFuture<std::optional<StockCount>> done) {
        try {
            showHeader(done.result());
        } catch (const std::exception& e) {
            showHeader(std::nullopt, friendlyError(e));
        }
    });
}

// A failure leaves the count from the last good read in place, while a successful read that found
// nothing clears it. That is how the error page and the missing page are told apart.
void StockCountDetailScreen::showHeader(std::optional<StockCount> count, std::optional<QString> failure) {
    _headerFailed = failure.has_value();
    if (failure)
        _failure = *failure;
    else
        _count = std::move(count);
    _headerRead = true;
    refreshChrome();
    emit shown();
}

// Fills the model only while it is still empty. If the full read of, say, 200 lines got there
// first, putting these 60 in would cut the sheet down to its beginning.
void StockCountDetailScreen::showFirstScreen(std::vector<StockCountSheetRow> rows) {
    if (_lines->isLoaded() || _lines->model()->size() > 0)
        return;
    _lines->model()->resetRows(std::move(rows));
    _firstScreenShown = true;
    onLinesChanged();
}

// Walks the filtered rows and maps each back to its row in the followed model, so the result keeps
// the sheet's order. The rows are copies and stay valid when the model changes.
std::vector<StockCountSheetRow> StockCountDetailScreen::shownRows() const {
    std::vector<StockCountSheetRow> out;
    for (int i = 0; i < _filtered->rowCount(); ++i)
        out.push_back(_lines->model()->rowAt(_filtered->sourceRowAt(i)));
    return out;
}

// Searches all lines, including those the filter hides. The pointer leads into the model, so use
// it at once and do not keep it across a change of the lines; it is null when the product is not
// on the count.
const StockCountSheetRow* StockCountDetailScreen::rowOfProduct(const QString& productId) const {
    const auto* model = _lines->model();
    for (int i = 0; i < model->size(); ++i)
        if (model->rowAt(i).line.productId == productId)
            return &model->rowAt(i);
    return nullptr;
}

void StockCountDetailScreen::onLinesChanged() {
    // A refresh puts the stored counts back in place of texts that were not numbers.
    if (!_drafts.isEmpty()) {
        // No model signal announces that a typed text was dropped, so the list has to be repainted
        // by hand.
        _drafts.clear();
        _list->viewport()->update();
    }
    // Summed afresh from every line, not only the shown ones, so the search and the differences
    // filter never alter the totals or what posting reports.
    StockCountTotals totals;
    for (const auto& entry : _lines->model()->entries())
        totals = addToTotals(totals, entry.row);
    _totals = totals;
    refreshChrome();
    emit linesChanged();
}

// Brings the page, the buttons and the labels in line with the current state; call it after
// changing any of the fields it reads. A failure wins over everything, then a header not yet read,
// then an absent count.
void StockCountDetailScreen::refreshChrome() {
    using namespace count_detail_detail;
    Page shown = Page::sheet;
    if (_headerFailed) {
        _errorText->setText(QStringLiteral("خطأ: ") +
                            (_failure.isEmpty() ? friendlyError(AppException(QString())) : _failure));
        shown = Page::error;
    } else if (!_headerRead) {
        shown = Page::loading;
    } else if (!_count) {
        shown = Page::missing;
    }
    _pages->setCurrentIndex(int(shown));
    // Everything below needs the count. If one is held from an earlier read, the sheet is kept up
    // to date even behind the error page.
    if (!_count)
        return;
    const bool draft = isDraft();
    _title->setText(tr(QStringLiteral("جرد")) + u' ' + ltrIsolated(_count->countNumber));
    _deleteButton->setVisible(draft);
    _deleteButton->setEnabled(!_busy);
    _progress->setVisible(_busy);
    _proxy->setEditable(draft);
    // Reads as counted/lines: 12 counted lines out of 40 give "12/40".
    _countedLabel->setText(tr(QStringLiteral("معدود:")) + u' ' + QString::number(_totals.counted) + u'/' +
                           QString::number(_totals.lines));
    _gainLabel->setText(tr(QStringLiteral("زيادة:")) + u' ' + money(_totals.gainValue));
    _lossLabel->setText(tr(QStringLiteral("عجز:")) + u' ' + money(_totals.lossValue));
    _postButton->setVisible(draft);
    // The same conditions that post() checks for itself: no posting under way and at least one
    // counted line.
    _postButton->setEnabled(!_busy && _totals.counted > 0);
    _postedChip->setVisible(!draft);
}

// The currency is looked up at each call, which is why its arrival triggers refreshChrome(): the
// labels are then written again.
QString StockCountDetailScreen::money(double amount) const {
    return _currency->money(_context.locale, amount);
}

void StockCountDetailScreen::message(const QString& text, bool error) {
    SnackBar::show(this, {text, error ? MessageTone::error : MessageTone::info, 4000});
}

void StockCountDetailScreen::setSearchText(const QString& text) {
    // Setting the text a field already has would still move its cursor to the end, so it is left
    // alone when the call brings the field's own text.
    if (_search->text() != text)
        _search->setText(text);
    _filtered->setSearchText(text.trimmed());
    // Called directly because a change of the filter raises no signal in the followed model. It
    // also discards typed texts that were not numbers.
    onLinesChanged();
}

void StockCountDetailScreen::setDifferencesOnly(bool on) {
    // The flag must be set before refilter(), since the row filter reads it while the rows are
    // tested again.
    _differencesOnly = on;
    _differencesChip->setSelectedKeys(on ? QStringList{QStringLiteral("differences")} : QStringList());
    _filtered->refilter();
    onLinesChanged();
}

// Commits one field. A line that has left the sheet meanwhile is ignored, an invalid text is kept
// as a draft without touching the database, and anything else is written by the worker. The model
// is not changed here: the new value comes back through the followed list.
void StockCountDetailScreen::setCounted(qint64 lineRowid, const QString& text) {
    const StockCountSheetRow* row = _lines->model()->find(lineRowid);
    if (!row)
        return;
    const CountedText read = readCountedText(text);
    if (std::holds_alternative<CountInvalid>(read)) {
        // What was typed stays until the sheet is next refreshed.
        _drafts.insert(lineRowid, text);
        _list->viewport()->update();
        message(tr(QStringLiteral("رقم غير صالح")), true);
        return;
    }
    _drafts.remove(lineRowid);
    // A text that is neither invalid nor a number is written as no value, which is how a count is
    // taken back; it is not the same as a count of 0.
    const std::optional<double> value =
        std::holds_alternative<double>(read) ? std::optional<double>(std::get<double>(read)) : std::nullopt;
    auto db = holdValue(_context.container, databaseProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    // The line's id is copied into the job because row points into the model, which may change
    // before the worker gets to it.
    onUiThread(db->run([counts, lineId = row->line.id, value] {
        counts->setCounted(lineId, value);
    })).then(this, [this](QFuture<void> done) {
        try {
            // There is no value to fetch, but waiting on the finished future throws the worker's
            // exception, if there was one.
            done.waitForFinished();
        } catch (const std::exception& e) {
            message(friendlyError(e), true);
        }
        emit writeEnded();
    });
}

// Looks the barcode up and adds the product in one job on the worker. Nothing happens for a blank
// text, a count that is no draft or a missing tenant.
void StockCountDetailScreen::submitSearch(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty() || !isDraft() || !_tenant)
        return;
    auto db = holdValue(_context.container, databaseProvider);
    auto products = holdValue(_context.container, productRepositoryProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    onUiThread(db->run([products, counts, id = _id, tenant = *_tenant, code]() -> std::optional<Product> {
        // An unknown barcode adds nothing and shows no message; the search text stays as it is and
        // only writeEnded() goes out.
        const auto match = products->findByBarcode(tenant, code);
        if (!match)
            return std::nullopt;
        // A product already on the count keeps its line.
        counts->addProduct(id, match->product);
        return match->product;
    })).then(this, [this](QFuture<std::optional<Product>> done) {
        try {
            // The search changes from the barcode to the product's name, the Arabic one if it is
            // not empty, so the sheet narrows to the line just added or found.
            if (const std::optional<Product> found = done.result())
                setSearchText(found->nameAr && !found->nameAr->isEmpty() ? *found->nameAr : found->name);
        } catch (const std::exception& e) {
            message(QStringLiteral("خطأ: ") + friendlyError(e), true);
        }
        emit writeEnded();
    });
}

// Asks first, then posts on the worker. The figures in the dialog are those of the moment it
// opens.
void StockCountDetailScreen::post() {
    using namespace count_detail_detail;
    if (!isDraft() || _busy || _totals.counted == 0)
        return;
    auto* dialog = new AppDialog(window(), QStringLiteral("postStockCountDialog"),
                                 tr(QStringLiteral("ترحيل الجرد")), QString());
    dialog->body()->addWidget(styledLabel(tr(QStringLiteral("أصناف معدودة:")) + u' ' +
                                              QString::number(_totals.counted) + QStringLiteral(" / ") +
                                              QString::number(_totals.lines),
                                          TextStyle::bodyMedium, dialog));
    dialog->body()->addWidget(
        styledLabel(tr(QStringLiteral("زيادة:")) + u' ' + money(_totals.gainValue),
                    TextStyle::bodyMedium, dialog, kGreen));
    dialog->body()->addWidget(
        styledLabel(tr(QStringLiteral("عجز:")) + u' ' + money(_totals.lossValue),
                    TextStyle::bodyMedium, dialog, kRed));
    dialog->body()->addSpacing(8);
    QLabel* note = styledLabel(tr(QStringLiteral("ستُعدَّل الكميات للأصناف المعدودة فقط ويُنشأ قيد واحد "
                                                 "للفروقات. لا يمكن تعديل الجرد بعد الترحيل.")),
                               TextStyle::bodySmall, dialog, mutedTextColor(dialog),
                               QStringLiteral("postStockCountNote"));
    // A wrapped line ending in "لا" draws its ligature a pixel or two past
    // the line's width: room at either side so that it is never cut.
    note->setContentsMargins(2, 0, 2, 0);
    dialog->body()->addWidget(note);
    dialog->makeQuestion(dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("postStockCountCancel")));
    dialog->addButton(tr(QStringLiteral("ترحيل")), 1, QStringLiteral("postStockCountConfirm"));
    // Only the confirm button answers 1. Cancelling answers 0, and an answer that throws is
    // treated as a refusal as well.
    dialogAnswer(dialog).then(this, [this](QFuture<int> answer) {
        try {
            if (answer.result() != 1)
                return;
        } catch (...) {
            return;
        }
        // Set only after the confirmation, so a cancelled dialog leaves nothing to undo.
        _busy = true;
        refreshChrome();
        auto db = holdValue(_context.container, databaseProvider);
        auto stock = holdValue(_context.container, stockServiceProvider);
        onUiThread(db->run([stock, id = _id] {
            return stock->postStockCount(id);
        })).then(this, [this](QFuture<StockCountResult> done) {
            try {
                const StockCountResult result = done.result();
                message(tr(QStringLiteral("تم ترحيل الجرد")) + QStringLiteral(" — ") +
                            tr(QStringLiteral("أصناف معدّلة:")) + u' ' + QString::number(result.adjustedLines),
                        false);
            } catch (const std::exception& e) {
                message(friendlyError(e), true);
            }
            // Reached after success and after a caught failure alike; without it the post and
            // delete buttons would stay disabled.
            _busy = false;
            refreshChrome();
            emit writeEnded();
        });
    });
}

// Works on a draft only and not while a posting runs. It does not set busy itself.
void StockCountDetailScreen::deleteDraft() {
    if (!isDraft() || _busy)
        return;
    auto* dialog = new AppDialog(window(), QStringLiteral("deleteStockCountDialog"),
                                 tr(QStringLiteral("حذف مسودة الجرد")), QString());
    dialog->makeQuestion(
        dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("deleteStockCountCancel")));
    QPushButton* yes = dialog->addButton(tr(QStringLiteral("حذف")), 1, QStringLiteral("deleteStockCountConfirm"));
    yes->setProperty("tone", QStringLiteral("danger"));
    dialogAnswer(dialog).then(this, [this](QFuture<int> answer) {
        try {
            if (answer.result() != 1)
                return;
        } catch (...) {
            return;
        }
        auto db = holdValue(_context.container, databaseProvider);
        auto counts = holdValue(_context.container, stockCountRepositoryProvider);
        onUiThread(db->run([counts, id = _id] {
            counts->deleteDraft(id);
        })).then(this, [this](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const std::exception& e) {
                message(QStringLiteral("خطأ: ") + friendlyError(e), true);
                emit writeEnded();
                // After a failed deletion the draft still exists, so the screen stays open instead
                // of leaving.
                return;
            }
            // Emitted before the router is told to leave, while the screen is certain to be there
            // still.
            emit writeEnded();
            _context.router.leave(this, QStringLiteral("/stock-counts"));
        });
    });
}

// Needs only the header, so a posted count can be exported too. The lines are copied into plain
// records first, so the workbook is built without touching the model.
void StockCountDetailScreen::exportSheet() {
    if (!_count)
        return;
    // Every line in sheet order, whatever the filter shows.
    std::vector<StockCountSheetLine> lines;
    lines.reserve(size_t(_lines->model()->size()));
    for (const auto& entry : _lines->model()->entries()) {
        const StockCountSheetRow& r = entry.row;
        lines.push_back(
            {.code = r.code.value_or(QString()),
             .countedQuantity = r.line.countedQuantity,
             .location = r.shelfLocation.value_or(QString()),
             .name = r.productNameAr && !r.productNameAr->isEmpty() ? *r.productNameAr : r.productName,
             .systemQuantity = sheetSystemQuantity(r),
             .unit = unitLabelAr(r.unit)});
    }
    const QString number = _count->countNumber;
    // The day is taken in local time: a count stamped 22:30 UTC on the 3rd is exported as the 4th
    // where the clock is three hours ahead.
    const QDate date = _count->countDate.toLocalTime().date();
    // The failure callback may come after the screen was closed. This pointer turns null then, and
    // the callback checks it before it uses the screen.
    QPointer<StockCountDetailScreen> alive(this);
    shareWorkbook(this, _context.container.read(pdfDeliveryPlatformProvider),
                  {.build =
                       [number, date, lines = std::move(lines)] {
                           return ExcelService::generateStockCountExcel(number, date, lines);
                       },
                   .name = QStringLiteral("stock_count_") + number,
                   .onFailed =
                       [this, alive](const std::exception& e) {
                           if (alive)
                               message(friendlyError(e), true);
                       }});
}

} // namespace tamvoria
