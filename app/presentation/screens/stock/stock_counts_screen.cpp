// The stock counts list: the cards painted by a delegate over the followed
// list, and the start dialog.
#include "presentation/screens/stock/stock_counts_screen.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_text.h"
#include "core/models/keyed_list_model.h"
#include "core/theme/theme_colors.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "repositories/stock_count_repository.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tamvoria {

namespace stock_counts_detail {

// Lists the stock counts as painted cards and starts new ones. The screen follows
// stockCountsProvider, and each value goes through show() into the model that the list and its
// card delegate read. The floating button opens a dialog for category and notes; a confirmed
// answer goes to createCount(), which runs the creation through the database and then opens the
// new count's page. _starting and the disabled button keep a second creation from beginning while
// one is running. Nothing here adds a row by hand: the list changes only through show().
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kGreen(0x2E, 0x7D, 0x32);
constexpr int kCardHeight = 76;

bool isDraft(const StockCount& count) {
    return count.status == stock_count_status::draft;
}

// One card a count: the state's icon, number, date and notes, and the state's chip.
class StockCountCardDelegate final : public QStyledItemDelegate {
  public:
    // The model is borrowed, not owned, and must outlive the delegate. The two state labels arrive
    // already translated, since the delegate has no locale of its own.
    StockCountCardDelegate(KeyedListModel<StockCount, QString>* model, QString draft, QString posted,
                           QObject* parent)
        : QStyledItemDelegate(parent), _model(model), _draft(std::move(draft)), _posted(std::move(posted)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kCardHeight}; // as wide as the list
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The list shows this model directly, without a proxy, so the row of the index is the row
        // of the model.
        const StockCount& count = _model->rowAt(index.row());
        const DesktopSurfaces s = DesktopSurfaces::current();
        const bool rtl = option.direction == Qt::RightToLeft;
        const bool draft = isDraft(count);
        // Any status other than draft is painted green with the posted label.
        const QColor tone = draft ? kOrange : kGreen;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = paintCardSurface(painter, option);
        const QRect icon(rtl ? card.right() - 16 - 28 : card.left() + 16, card.center().y() - 14, 28, 28);
        painter->drawPixmap(icon,
                            AppIcons::pixmap(draft ? AppIcon::editNote : AppIcon::checkCircle, 28, tone));

        QFont small = AppFonts::font(TextStyle::labelMedium);
        const QString chip = draft ? _draft : _posted;
        // Ten pixels on each side of the label: a label 40 wide gives a chip of 60. It is measured
        // in the font it is drawn with, so both must change together.
        const int chipWidth = QFontMetrics(small).horizontalAdvance(chip) + 20;
        const QRect chipRect(rtl ? card.left() + 16 : card.right() - 16 - chipWidth, card.center().y() - 12,
                             chipWidth, 24);
        painter->setBrush(withOpacity(tone, 0.14));
        painter->drawRoundedRect(chipRect, 12, 12);
        painter->setPen(tone);
        painter->setFont(small);
        painter->drawText(chipRect, Qt::AlignCenter, chip);

        // The text gets the room between icon and chip, so both have to be placed first. In a
        // left-to-right card with x from 0 to 399 and a chip of 60, the icon ends at 43 and the
        // chip starts at 323, which leaves 55 to 311 for the text.
        const int textStart = rtl ? icon.left() - 12 : icon.right() + 12;
        const int textEnd = rtl ? chipRect.right() + 12 : chipRect.left() - 12;
        const QRect text = rtl ? QRect(textEnd, card.top() + 12, textStart - textEnd, card.height() - 24)
                               : QRect(textStart, card.top() + 12, textEnd - textStart, card.height() - 24);
        const Qt::Alignment lead =
            (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        QFont title = AppFonts::font(TextStyle::titleMedium);
        title.setWeight(QFont::DemiBold);
        painter->setFont(title);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), int(lead),
                          ltrIsolated(count.countNumber));
        // Turned to local time before the date is taken: a count made at 22:30 UTC on the 3rd
        // belongs to the 4th where the clock is three hours ahead.
        QString subtitle = ltrIsolated(formatDisplayDate(count.countDate.toLocalTime().date()));
        if (count.notes && !count.notes->isEmpty())
            subtitle += QStringLiteral(" · ") + *count.notes;
        QFont body = AppFonts::font(TextStyle::bodySmall);
        painter->setFont(body);
        painter->setPen(s.muted);
        // Notes can be of any length, so the line is cut with an ellipsis before it would reach
        // the chip.
        painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2), int(lead),
                          QFontMetrics(body).elidedText(subtitle, Qt::ElideRight, text.width()));
        painter->restore();
    }

  private:
    KeyedListModel<StockCount, QString>* _model;
    QString _draft;
    QString _posted;
};

} // namespace stock_counts_detail

StockCountsScreen::StockCountsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    using namespace stock_counts_detail;
    setObjectName(QStringLiteral("stockCountsScreen"));
    QVBoxLayout* layout =
        stockScreenColumn(this, stockAppBar(_context.router, tr(QStringLiteral("الجرد")), this));
    QLabel* empty =
        styledLabel(tr(QStringLiteral("لا توجد عمليات جرد بعد. ابدأ جرداً جديداً لمطابقة المخزون الفعلي مع "
                                      "النظام.")),
                    TextStyle::bodyLarge, nullptr, mutedTextColor(this), QStringLiteral("stockCountsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(32, 0, 32, 0);
    // Rows are told apart by the count's id, the same id that opens its page.
    _model = new KeyedListModel<StockCount, QString>([](const StockCount& c) { return c.id; },
                                                     {{QString(), {}}}, this);
    // The id is read from the model at the moment of the click, so it belongs to the row as it
    // stands then.
    _list = paintedCardList(QStringLiteral("stockCountsList"), _model, [this](int row) {
        _context.router.push(QStringLiteral("/stock-counts/") + _model->rowAt(row).id);
    });
    _list->setUniformItemSizes(true);
    _list->setContentsMargins(0, 8, 0, 88); // room under the last card for the floating button
    _list->setItemDelegate(
        new StockCountCardDelegate(_model, tr(QStringLiteral("مسودة")), tr(QStringLiteral("مرحّل")), _list));
    _body = new FollowedListPages(QStringLiteral("stockCountsError"), empty, _list, this);
    layout->addWidget(_body, 1);

    // Left out of the layout and created after the body, so it lies on top of the list instead of
    // taking room from it.
    _fab = new FloatingActionButton(AppIcon::checklist, tr(QStringLiteral("جرد جديد")), this);
    _fab->setObjectName(QStringLiteral("newStockCountButton"));
    connect(_fab, &QPushButton::clicked, this, &StockCountsScreen::startCount);

    // Subscribed last, because show() uses _model and _body and both must exist before the first
    // value arrives.
    _subscriptions.push_back(_context.container.listen(
        stockCountsProvider, [this](const AsyncValue<std::vector<StockCount>>& v) { show(v); }, true));
}

StockCountsScreen::~StockCountsScreen() = default;

// Hides QObject::tr() inside this class: the Arabic text itself is the key, looked up for the
// context's locale.
QString StockCountsScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

int StockCountsScreen::countCount() const {
    return _model->size();
}

// listShown is emitted only when the body reports true for the value, not after every update.
void StockCountsScreen::show(const AsyncValue<std::vector<StockCount>>& value) {
    if (_body->showValue(*_model, value, QStringLiteral("خطأ: ")))
        emit listShown();
}

// Collects the answer in three steps: the dialog opens, its finished signal copies the fields into
// a shared pair, and the continuation reads that pair. Nothing blocks meanwhile, so the rest of
// the screen's code keeps running.
void StockCountsScreen::startCount() {
    if (_starting)
        return;
    // The categories as they are now: none while they load or after a failure.
    const AsyncValue<QStringList>& categories = _context.container.read(productCategoriesProvider);
    auto* dialog = new AppDialog(window(), QStringLiteral("startStockCountDialog"),
                                 tr(QStringLiteral("جرد جديد")), QString());
    // Dimmed behind, the empty list's sentence does not read on beside the
    // buttons as the dialog's own.
    attachDialogBackdrop(dialog);
    auto* label = styledLabel(tr(QStringLiteral("الأصناف")), TextStyle::labelLarge, dialog);
    dialog->body()->addWidget(label);
    auto* category = new QComboBox(dialog);
    category->setObjectName(QStringLiteral("stockCountCategory"));
    // "All categories" carries an invalid QVariant, which is how the handler below tells it from a
    // real category; those carry their own name as data.
    category->addItem(tr(QStringLiteral("كل الأصناف")), QVariant());
    // Filled once, as the dialog opens; categories that finish loading later do not appear in it.
    if (categories.status() == AsyncStatus::data)
        for (const QString& c : categories.value())
            category->addItem(c, c);
    dialog->body()->addWidget(category);
    auto* notes =
        new FormField(tr(QStringLiteral("ملاحظات (اختياري)")), QStringLiteral("stockCountNotes"), dialog);
    dialog->body()->addWidget(notes);
    dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("startStockCountCancel"));
    dialog->addButton(tr(QStringLiteral("بدء الجرد")), 1, QStringLiteral("startStockCountConfirm"), true);
    dialog->setMinimumWidth(380);
    // These turn null if the widgets are deleted first, and the handler then leaves the matching
    // default: no category, empty notes.
    QPointer<QComboBox> chosen(category);
    QPointer<FormField> typed(notes);
    // The answer's fields are read before the dialog deletes itself.
    auto picked = std::make_shared<std::pair<std::optional<QString>, QString>>();
    // Connected before dialogAnswer() is called: Qt runs slots in the order they were connected,
    // so the fields are copied ahead of any slot that call adds to the same signal.
    connect(dialog, &QDialog::finished, this, [picked, chosen, typed] {
        if (chosen && chosen->currentData().isValid())
            picked->first = chosen->currentData().toString();
        if (typed)
            picked->second = typed->text();
    });
    dialogAnswer(dialog).then(this, [this, picked](QFuture<int> answer) {
        try {
            // Only the confirm button answers 1. Cancel answers 0 and creates nothing, and
            // result() rethrows if the answer ended in an exception.
            if (answer.result() == 1)
                createCount(picked->first, picked->second);
        } catch (...) {
        }
    });
}

// _starting is tested again because it is set only here and not while the dialog is open. Without
// a current tenant nothing is created.
void StockCountsScreen::createCount(const std::optional<QString>& category, const QString& notes) {
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant || _starting)
        return;
    _starting = true;
    _fab->setEnabled(false);
    // Notes made only of blanks are sent as absent, not as an empty text.
    const QString trimmed = notes.trimmed();
    const NewStockCount request{.tenantId = *tenant,
                                .notes = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
                                .category = category};
    auto db = holdValue(_context.container, databaseProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    // The job outlives this call, so it takes the repository handle and the request by value and
    // does not touch the screen.
    onUiThread(db->run([counts, request] {
        return counts->createCount(request);
    })).then(this, [this](QFuture<StockCount> done) {
        // Reset before the result is read, so a failed creation leaves the button usable as well.
        _starting = false;
        _fab->setEnabled(true);
        StockCount count;
        try {
            // Rethrows what the job threw; the error is then shown in a snack bar, and the return
            // skips both the signal and the change of page.
            count = done.result();
        } catch (const std::exception& e) {
            SnackBar::show(this, {QStringLiteral("خطأ: ") + friendlyError(e), MessageTone::error, 4000});
            return;
        }
        // Emitted before the push, so listeners hear of the new count while this page is still the
        // current one.
        emit countCreated(count.id);
        _context.router.push(QStringLiteral("/stock-counts/") + count.id);
    });
}

} // namespace tamvoria
