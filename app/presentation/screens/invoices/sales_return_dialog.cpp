// The sales return dialog's widgets, its read of the returnable lines and the
// save.
#include "presentation/screens/invoices/sales_return_dialog.h"
#include "core/utils/bidi_text.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/dialog_room.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/segmented_control.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "services/invoice_service.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace sales_return_detail {

const QColor kReturnDarkOrange(0xE6, 0x51, 0x00);

QLabel* plainText(const QString& text, TextStyle style, QWidget* parent, const QColor& color = QColor(),
                  const QString& name = QString()) {
    QLabel* label = styledLabel(text, style, parent, color, name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The first control under `root` the keyboard reaches, in the order it reads
// (just made, it is shown a moment later).
QWidget* firstStop(QWidget* root) {
    for (QWidget* w : tabStopsInLayoutOrder(root))
        if (w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

// The focus to `w` once the lines just made are shown.
void focusWhenShown(QWidget* w) {
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::TabFocusReason); });
}

} // namespace sales_return_detail

SalesReturnDialog::SalesReturnDialog(const ScreenContext& context, const Invoice& invoice, QWidget* parent)
    : QDialog(parent), _context(context), _invoice(invoice), _choice(invoice) {
    setObjectName(QStringLiteral("salesReturnDialog"));
    setWindowTitle(tr(QStringLiteral("مرتجع من فاتورة")) + u' ' + ltrIsolated(invoice.invoiceNumber));
    setLayoutDirection(context.locale.textDirection());
    // A press outside closes it, never while the return is being written.
    dismissOnPressOutside(this, [this] { return _busy; });
    auto* layout = new QVBoxLayout(this);
    auto* title =
        styledLabel(windowTitle(), TextStyle::titleLarge, this, QColor(), QStringLiteral("salesReturnTitle"));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _contentWidth = dialogRoom(parent, 520);
    _scroll->setFixedWidth(_contentWidth);
    _scroll->setMinimumHeight(120);
    auto* holder = new QWidget();
    _body = new QVBoxLayout(holder);
    _body->setContentsMargins(0, 0, 0, 0);
    _scroll->setWidget(holder);
    layout->addWidget(_scroll, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    _cancel = new QPushButton(tr(QStringLiteral("إلغاء")), this);
    _cancel->setObjectName(QStringLiteral("salesReturnCancel"));
    _cancel->setProperty("variant", QStringLiteral("text"));
    connect(_cancel, &QPushButton::clicked, this, [this] { reject(); });
    _confirm = new QPushButton(tr(QStringLiteral("تأكيد المرتجع")), this);
    _confirm->setObjectName(QStringLiteral("salesReturnConfirm"));
    _confirm->setProperty("variant", QStringLiteral("filled"));
    connect(_confirm, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    layout->addLayout(buttons);
    // The buttons are made before the lines: Tab goes by the layout, the
    // lines first.
    tabInLayoutOrder(this, false);
    // Once answered or dismissed, a late result is dropped.
    connect(this, &QDialog::finished, this, [this] { _ended = true; });
    // The lines arrive after the dialog opens: it grows with them, as far as
    // its window's height allows.
    connect(this, &SalesReturnDialog::changed, this, [this] { QTimer::singleShot(0, this, [this] { fit(); }); });
    redraw();
    load();
}

void SalesReturnDialog::fit() {
    QWidget* over = parentWidget();
    if (!over)
        return;
    // The application's window, past the sheet the dialog may be opened from.
    QWidget* window = over->window();
    while (window->parentWidget())
        window = window->parentWidget()->window();
    // A scroll area asks for no more than some twenty lines of text whatever
    // it holds, which hid the refund choice under a few lines: the dialog
    // asks for its content's whole height, and scrolls only past the window's.
    layout()->activate();
    const int chrome = height() - _scroll->height();
    const int wanted = chrome + _scroll->widget()->sizeHint().height();
    resize(width(), std::min(wanted, window->height() - 32));
    if (isVisible())
        move(window->mapToGlobal(window->rect().center()) - rect().center());
}

QString SalesReturnDialog::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

QString SalesReturnDialog::money(double amount) const {
    return moneyOnScreen(_context.locale, _invoice.currency, amount);
}

void SalesReturnDialog::load() {
    auto service = holdValue(_context.container, invoiceServiceProvider);
    // A failed read leaves the loading state; cancel stays.
    onUiThread(_context.container.read(databaseProvider).run([service, id = _invoice.id] {
        return service->getReturnableLines(id);
    })).then(this, [this](const std::vector<ReturnableLine>& lines) {
        if (_ended)
            return;
        _choice.setLines(lines);
        redraw();
        focusFirstLine();
    });
}

void SalesReturnDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    focusFirstLine();
}

void SalesReturnDialog::focusFirstLine() {
    // Decided when the event loop next turns, not now: the dialog's own first
    // focus (its first button) is taken after it shows, and the lines may be
    // made again meanwhile, which would drop a control picked now.
    QTimer::singleShot(0, this, [this] {
        // Only a control of the lines keeps the focus: the buttons, or a
        // frame the focus fell to when the lines it was on were made again,
        // give it to the first line.
        if (QWidget* focus = focusWidget(); focus && _content && _content->isAncestorOf(focus))
            return;
        if (QWidget* first = sales_return_detail::firstStop(_content))
            first->setFocus(Qt::TabFocusReason);
    });
}

void SalesReturnDialog::redrawLater() {
    // The lines' buttons and the refund choice are made again by redraw(): it
    // runs once the signal of the one pressed has returned. The confirm button,
    // outside them, follows the choice at once.
    _confirm->setEnabled(!_busy && _choice.total() > 0);
    if (std::exchange(_redrawQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        _redrawQueued = false;
        redraw();
    });
}

void SalesReturnDialog::redraw() {
    using namespace sales_return_detail;
    // A control pressed from the keyboard is made again: the focus goes back
    // to its like on the same line.
    QString focusName, focusOwner;
    if (QWidget* focus = QApplication::focusWidget(); focus && _content && _content->isAncestorOf(focus)) {
        focusName = focus->objectName();
        focusOwner = focus->parentWidget()->objectName();
    }
    delete _content;
    _content = new QWidget();
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    _body->addWidget(_content);
    const bool lines = _choice.loaded() && !_choice.lines().empty();
    _confirm->setVisible(lines);
    _confirm->setEnabled(!_busy && _choice.total() > 0);
    _confirm->setIcon(_busy ? QIcon() : AppIcons::icon(AppIcon::assignmentReturn, 18, Qt::white));
    _cancel->setEnabled(!_busy);
    if (!_choice.loaded()) {
        auto* band = new QWidget(_content);
        band->setFixedHeight(120);
        auto* bandLayout = new QVBoxLayout(band);
        bandLayout->addWidget(new BusySpinner(32, QColor(), band), 0, Qt::AlignCenter);
        column->addWidget(band);
        emit changed();
        return;
    }
    if (!lines) {
        column->addWidget(plainText(tr(QStringLiteral("كل أصناف هذه الفاتورة أُرجعت مسبقاً")),
                                    TextStyle::bodyLarge, _content, QColor(),
                                    QStringLiteral("salesReturnNothingLeft")));
        emit changed();
        return;
    }
    column->addWidget(
        plainText(tr(QStringLiteral("كم قطعة رجعت من كل صنف؟")), TextStyle::titleSmall, _content));
    for (const ReturnableLine& l : _choice.lines()) {
        const QString id = l.line.id;
        auto* row = new QFrame(_content);
        row->setObjectName(QStringLiteral("returnLine_") + id);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout();
        auto* name = plainText(l.line.description, TextStyle::bodyMedium, row);
        QFont semi = name->font();
        semi.setWeight(QFont::DemiBold);
        name->setFont(semi);
        texts->addWidget(name);
        QString small = tr(QStringLiteral("مباع")) + u' ' + returnQuantityText(l.line.quantity);
        if (l.returnedQuantity > 0)
            small += QStringLiteral(" • ") + tr(QStringLiteral("رجع سابقاً")) + u' ' +
                     returnQuantityText(l.returnedQuantity);
        small += QStringLiteral(" • ") + money(l.line.quantity != 0 ? l.line.lineTotal / l.line.quantity : 0);
        texts->addWidget(plainText(small, TextStyle::bodySmall, row, mutedTextColor(row),
                                   QStringLiteral("returnLineInfo")));
        rowLayout->addLayout(texts, 1);
        const double chosen = _choice.chosen(id);
        auto* minus =
            new QPushButton(AppIcons::icon(AppIcon::removeCircle, 20, primaryColor(row)), QString(), row);
        minus->setObjectName(QStringLiteral("returnMinus"));
        minus->setEnabled(!_busy && chosen > 0);
        connect(minus, &QPushButton::clicked, this, [this, id] {
            _choice.minus(id);
            redrawLater();
        });
        auto* quantity = plainText(returnQuantityText(chosen), TextStyle::titleSmall, row, QColor(),
                                   QStringLiteral("returnQuantity"));
        quantity->setWordWrap(false);
        auto* plus =
            new QPushButton(AppIcons::icon(AppIcon::addCircle, 20, primaryColor(row)), QString(), row);
        plus->setObjectName(QStringLiteral("returnPlus"));
        plus->setEnabled(!_busy && chosen < _choice.remaining(l) - SalesReturnChoice::kTolerance);
        connect(plus, &QPushButton::clicked, this, [this, id] {
            _choice.plus(id);
            redrawLater();
        });
        auto* all = new QPushButton(tr(QStringLiteral("الكل")), row);
        all->setObjectName(QStringLiteral("returnAll"));
        all->setProperty("variant", QStringLiteral("text"));
        all->setEnabled(!_busy);
        connect(all, &QPushButton::clicked, this, [this, id] {
            _choice.all(id);
            redrawLater();
        });
        for (QWidget* w : {static_cast<QWidget*>(minus), static_cast<QWidget*>(quantity),
                           static_cast<QWidget*>(plus), static_cast<QWidget*>(all)})
            rowLayout->addWidget(w);
        column->addWidget(row);
    }
    auto* line = new QFrame(_content);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    column->addWidget(
        plainText(tr(QStringLiteral("كيف يرجع المبلغ للعميل؟")), TextStyle::titleSmall, _content));
    // The credit segment is shown and enabled by rules of its own (off what is still owed).
    const auto refundChosen = [this](const QString& key) {
        for (const ReturnRefund r : {ReturnRefund::cash, ReturnRefund::bank, ReturnRefund::credit})
            if (returnRefundName(r) == key)
                _choice.setRefund(r);
        redrawLater();
    };
    auto* refunds = new SegmentedControl(
        {{QStringLiteral("cash"), tr(QStringLiteral("نقداً")), QStringLiteral("refundCash")},
         {QStringLiteral("bank"), tr(QStringLiteral("بنكك / تحويل")), QStringLiteral("refundBank")},
         {QStringLiteral("credit"), tr(QStringLiteral("خصم من دينه")), QStringLiteral("refundCredit")}},
        _content);
    refunds->setObjectName(QStringLiteral("refundChoice"));
    refunds->setSelectedKey(returnRefundName(_choice.refund()));
    refunds->setSegmentVisible(QStringLiteral("credit"), _choice.creditShown());
    refunds->setSegmentEnabled(QStringLiteral("cash"), !_busy);
    refunds->setSegmentEnabled(QStringLiteral("bank"), !_busy);
    refunds->setSegmentEnabled(QStringLiteral("credit"), _choice.creditEnabled() && !_busy);
    connect(refunds, &SegmentedControl::chosen, this, refundChosen);
    refunds->ensurePolished();
    if (refunds->sizeHint().width() <= _contentWidth) {
        column->addWidget(refunds);
    } else {
        // Too narrow for the segments side by side (a phone): the same
        // choices as chips that wrap.
        delete refunds;
        auto* chips = new ChipGroup(ChipGroup::Mode::single, _content);
        chips->setObjectName(QStringLiteral("refundChoice"));
        std::vector<ChipItem> items{
            {QStringLiteral("cash"), tr(QStringLiteral("نقداً")), std::nullopt, QStringLiteral("refundCash")},
            {QStringLiteral("bank"), tr(QStringLiteral("بنكك / تحويل")), std::nullopt, QStringLiteral("refundBank")}};
        if (_choice.creditShown())
            items.push_back(
                {QStringLiteral("credit"), tr(QStringLiteral("خصم من دينه")), std::nullopt, QStringLiteral("refundCredit")});
        chips->setChips(std::move(items));
        chips->setSelectedKey(returnRefundName(_choice.refund()));
        chips->chip(QStringLiteral("cash"))->setEnabled(!_busy);
        chips->chip(QStringLiteral("bank"))->setEnabled(!_busy);
        if (_choice.creditShown())
            chips->chip(QStringLiteral("credit"))->setEnabled(_choice.creditEnabled() && !_busy);
        connect(chips, &ChipGroup::chipActivated, this, refundChosen);
        column->addWidget(chips);
    }
    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(plainText(tr(QStringLiteral("قيمة المرتجع:")), TextStyle::bodyLarge, _content));
    auto* total = plainText(money(_choice.total()), TextStyle::headlineSmall, _content, kReturnDarkOrange,
                            QStringLiteral("salesReturnTotal"));
    QFont bold = total->font();
    bold.setWeight(QFont::Bold);
    total->setFont(bold);
    totalRow->addWidget(total, 1);
    column->addLayout(totalRow);
    if (!_error.isEmpty())
        column->addWidget(plainText(_error, TextStyle::bodyMedium, _content, errorColor(),
                                    QStringLiteral("salesReturnError")));
    if (!focusName.isEmpty()) {
        QWidget* again = nullptr;
        for (QWidget* w : _content->findChildren<QWidget*>(focusName))
            if (w->parentWidget()->objectName() == focusOwner && w->isEnabled())
                again = w;
        if (!again)
            again = firstStop(_content);
        if (again)
            focusWhenShown(again);
    }
    emit changed();
}

QFuture<void> SalesReturnDialog::save() {
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    if (!tenant || _busy)
        co_return;
    const std::vector<ReturnLineInput> lines = _choice.returnLines();
    if (lines.empty()) {
        _error = tr(QStringLiteral("اختر صنفاً واحداً على الأقل للإرجاع"));
        redraw();
        co_return;
    }
    // Only an owner or an accountant takes goods back, whatever opened the dialog.
    const AppRole role = c.read(activeRoleProvider);
    if (role != AppRole::owner && role != AppRole::accountant) {
        AppLogger::w(QStringLiteral("Invoice sales return refused: the active role may not do it"));
        co_return;
    }
    _busy = true;
    _error.clear();
    redraw();
    auto service = holdValue(c, invoiceServiceProvider);
    const ReturnRefund refund = _choice.refund();
    QFuture<SalesReturnResult> saving =
        c.read(databaseProvider).run([service, id = _invoice.id, lines, refund, t = *tenant] {
            return service->createSalesReturn(id, lines, refund, t);
        });
    try {
        const SalesReturnResult result = co_await saving;
        if (_ended)
            co_return;
        const QString amount = money(result.amount);
        const QString number = ltrIsolated(result.returnInvoice.invoiceNumber);
        const QString text = refund == ReturnRefund::credit
                                 ? tr(QStringLiteral("تم المرتجع ")) + number + tr(QStringLiteral(" وخُصم ")) +
                                       amount + tr(QStringLiteral(" من دين العميل"))
                                 : tr(QStringLiteral("تم المرتجع ")) + number + tr(QStringLiteral(". أعد للعميل ")) +
                                       amount;
        QWidget* over = parentWidget();
        accept();
        if (over)
            SnackBar::show(over, {text, MessageTone::success, 2000});
    } catch (...) {
        if (_ended)
            co_return;
        _busy = false;
        _error = tr(friendlyError(std::current_exception()));
        redraw();
    }
}

QFuture<bool> showSalesReturnDialog(const ScreenContext& context, QWidget* over, const Invoice& invoice) {
    auto* dialog = new SalesReturnDialog(context, invoice, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPromise<bool> promise;
    QFuture<bool> answer = promise.future();
    promise.start();
    auto shared = std::make_shared<QPromise<bool>>(std::move(promise));
    QObject::connect(dialog, &QDialog::finished, dialog, [shared](int result) {
        shared->addResult(result == QDialog::Accepted);
        shared->finish();
    });
    dialog->open();
    return answer;
}

} // namespace tamvoria
