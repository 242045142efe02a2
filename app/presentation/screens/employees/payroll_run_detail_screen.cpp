// The payroll run sheet: its frame, the run it follows and how it shows it.
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/screens/employees/payroll_sheet_delegate.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/people_providers.h"
#include "providers/startup_providers.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Shows one payroll run as an editable sheet above a bar with its status, totals and next step.
// The constructor builds the widgets once, then listens to the run and the company currency.
// followRun decides between the page for loading or error, the not-found text and the sheet;
// showRun copies the run into _view and refills everything from it. The actions read the same
// _view, and refreshBusy reflects their running writes in the buttons. Column widths and the bar's
// arrangement are computed from the figures shown, so they are refitted when the data, the
// currency or the size changes.
constexpr int kEmployeeColumnWidth = 150;
constexpr int kAmountColumnMin = 88;
constexpr int kAmountColumnMax = 120;
constexpr int kBarSpacing = 20;

QLabel* totalLabel(const QString& objectName, QWidget* parent, bool bold = false) {
    QLabel* l = styledLabel(QString(), bold ? TextStyle::titleSmall : TextStyle::bodyMedium, parent, QColor(),
                            objectName);
    // Keeps the width hint that of the whole text on one line, which fitBottomBar adds up.
    l->setWordWrap(false);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

PayrollRunDetailScreen::PayrollRunDetailScreen(ProviderContainer& container, ScreenNavigation navigation,
                                               const QLocale& locale, const QString& runId, QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale),
      _runId(runId) {
    setObjectName(QStringLiteral("payrollRunDetailScreen"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new ScreenPages(this);
    root->addWidget(_pages);
    // Has to come before the listeners and the first followRun, which use _model, the labels and
    // the buttons without checking them.
    buildBody();

    // A new currency can change the length of each figure, so the totals are rewritten and the
    // columns measured again. Before a run is loaded, refreshTotals does nothing.
    _subscriptions.push_back(container.listen(companyCurrencyProvider, [this](const auto&) {
        _currency = employeesCurrency(_container);
        _model->setCurrency(_locale, _currency);
        refreshTotals();
        fitColumns();
    }));
    _subscriptions.push_back(container.listen(
        payrollRunProvider(runId), [this](const auto&) { followRun(); }, true));
    // Set before followRun, so that the first totals and column widths are already made with the
    // currency.
    _currency = employeesCurrency(container);
    _model->setCurrency(_locale, _currency);
    followRun();
}

PayrollRunDetailScreen::~PayrollRunDetailScreen() = default;

QString PayrollRunDetailScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

QString PayrollRunDetailScreen::money(double amount) const {
    return employeeMoneyText(_locale, _currency, amount);
}

// Creates the widgets without any run data; _body is added to the pages here but first shown by
// showRun. The buttons are wired to the actions, which check for themselves whether a run is
// loaded.
void PayrollRunDetailScreen::buildBody() {
    _body = new QWidget(_pages);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _appBar = new ScreenAppBar(QString(), _navigation.canGoBack ? _navigation.close : std::function<void()>(),
                               _body);
    _exportButton = _appBar->addIconAction(AppIcon::tableChart, text(QStringLiteral(u"كشف الرواتب (Excel)")),
                                           QStringLiteral("payrollExportButton"), [this] { exportSheet(); });
    _payslipsButton =
        _appBar->addIconAction(employee_icons::pictureAsPdf, text(QStringLiteral(u"قسائم الرواتب (PDF)")),
                               QStringLiteral("payrollPayslipsButton"), [this] { payslips(); });
    _deleteButton = _appBar->addIconAction(AppIcon::deleteOutline, text(QStringLiteral(u"حذف المسودة")),
                                           QStringLiteral("payrollDeleteButton"), [this] { remove(); });
    column->addWidget(_appBar);

    _busyBar = new QProgressBar(_body);
    _busyBar->setObjectName(QStringLiteral("payrollBusyBar"));
    // An empty range makes Qt show a moving bar without a percentage, as the length of a write is
    // not known.
    _busyBar->setRange(0, 0);
    _busyBar->setTextVisible(false);
    _busyBar->setFixedHeight(3);
    _busyBar->hide();
    column->addWidget(_busyBar);

    _content = new QStackedWidget(_body);
    _sheet = new QTableView(_content);
    _sheet->setObjectName(QStringLiteral("payrollSheet"));
    _model = new PayrollSheetModel(this);
    // The titles follow the model's column order, with the employee first; a column added to the
    // model needs its title at the same place here.
    _model->setHeaders({text(QStringLiteral(u"الموظف")), text(QStringLiteral(u"الأساسي")),
                        text(QStringLiteral(u"البدلات")), text(QStringLiteral(u"إضافي")),
                        text(QStringLiteral(u"استحقاقات أخرى")), text(QStringLiteral(u"خصم غياب")),
                        text(QStringLiteral(u"خصومات أخرى")), text(QStringLiteral(u"خصم سلفة")),
                        text(QStringLiteral(u"الإجمالي")), text(QStringLiteral(u"الصافي"))});
    _model->setPaymentLabels(text(QStringLiteral(u"بنك")), text(QStringLiteral(u"نقداً")));
    _sheet->setModel(_model);
    // A committed cell arrives here with the id of its line and the kind of amount, so
    // updateAmount addresses the stored line and not a row position.
    _sheet->setItemDelegate(
        new PayrollSheetDelegate([this](const QString& lineId, PayrollAmount amount,
                                        double value) { updateAmount(lineId, amount, value); },
                                 _sheet));
    _sheet->verticalHeader()->hide();
    _sheet->verticalHeader()->setDefaultSectionSize(PayrollSheetDelegate::kRowHeight);
    _sheet->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed keeps the user from dragging the columns; fitColumns alone sets their widths.
    _sheet->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _sheet->horizontalHeader()->setHighlightSections(false);
    // Two lines for the longer titles ("Absence deduction") in narrow columns.
    _sheet->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    _sheet->horizontalHeader()->setFixedHeight(44);
    _sheet->horizontalHeader()->setMinimumSectionSize(kAmountColumnMin);
    // The viewport also changes width when the vertical scroll bar comes or goes, which the
    // screen's own resizeEvent does not see.
    _sheet->viewport()->installEventFilter(this);
    _sheet->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _sheet->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    _sheet->setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged opens the editor as soon as a cell becomes current, so moving through the
    // sheet is enough to start typing.
    _sheet->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    tabLeavesTable(_sheet);
    _sheet->setWordWrap(false);
    _sheet->setShowGrid(false);
    _sheet->setFrameShape(QFrame::NoFrame);
    _content->addWidget(_sheet);
    // Second in the stack, after the sheet: showRun picks between the two by index, 0 for the
    // sheet and 1 for this text.
    _content->addWidget(employeesCentredText(text(QStringLiteral(u"لا يوجد موظفون نشطون في هذا الشهر")),
                                             QStringLiteral("payrollNoLinesText"), _content));
    column->addWidget(_content, 1);

    _bottomBar = new QWidget(_body);
    _bottomBar->setObjectName(QStringLiteral("payrollBottomBar"));
    _bottomBar->setAttribute(Qt::WA_StyledBackground);
    _statusChip = new QLabel(_bottomBar);
    _statusChip->setObjectName(QStringLiteral("payrollStatusChip"));
    _statusChip->setTextFormat(Qt::PlainText);
    _statusChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _grossText = totalLabel(QStringLiteral("payrollTotalGross"), _bottomBar);
    _advancesText = totalLabel(QStringLiteral("payrollTotalAdvances"), _bottomBar);
    _netText = totalLabel(QStringLiteral("payrollTotalNet"), _bottomBar, true);
    _eosText = totalLabel(QStringLiteral("payrollTotalEos"), _bottomBar);
    _approveButton = new QPushButton(text(QStringLiteral(u"اعتماد")), _bottomBar);
    _approveButton->setObjectName(QStringLiteral("payrollApproveButton"));
    _payButton = new QPushButton(text(QStringLiteral(u"صرف الرواتب")), _bottomBar);
    _payButton->setObjectName(QStringLiteral("payrollPayButton"));
    for (QPushButton* b : {_approveButton, _payButton}) {
        b->setProperty("variant", QStringLiteral("filled"));
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(_approveButton, &QPushButton::clicked, this, [this] { approve(); });
    connect(_payButton, &QPushButton::clicked, this, [this] { pay(); });
    // The bar never holds the window wider than it is: it goes to one total a
    // line when one row does not fit.
    _bottomBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(_bottomBar);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(kBarSpacing);
    grid->setVerticalSpacing(6);
    arrangeBottomBar();
    column->addWidget(_bottomBar);
    _pages->addWidget(_body);
}

// Places the same seven widgets anew for the current _narrowBar. Removing a widget from the layout
// does not delete it, so this can run as often as the width asks.
void PayrollRunDetailScreen::arrangeBottomBar() {
    auto* grid = static_cast<QGridLayout*>(_bottomBar->layout());
    QWidget* items[] = {_statusChip, _grossText,     _advancesText, _netText,
                        _eosText,    _approveButton, _payButton};
    for (QWidget* w : items)
        grid->removeWidget(w);
    // Stretch belongs to the column and outlasts the widgets; left over from the other
    // arrangement, it would open a gap in the wrong place.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    if (!_narrowBar) {
        int c = 0;
        grid->addWidget(_statusChip, 0, c++, Qt::AlignVCenter);
        for (QWidget* w : {_grossText, _advancesText, _netText, _eosText})
            grid->addWidget(w, 0, c++);
        // The chip takes column 0 and the totals 1 to 4, so column 5 soaks up the spare width and
        // pushes the buttons in column 6 to the far edge.
        grid->setColumnStretch(c++, 1);
        // Both buttons share a cell, which works because showRun shows at most one: approval for a
        // draft, payment for an approved run.
        grid->addWidget(_approveButton, 0, c);
        grid->addWidget(_payButton, 0, c);
    } else {
        grid->addWidget(_statusChip, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
        grid->setColumnStretch(1, 1);
        grid->addWidget(_approveButton, 0, 2);
        grid->addWidget(_payButton, 0, 2);
        int row = 1;
        // Each total gets its own row below the chip, across all three columns.
        for (QWidget* w : {_grossText, _advancesText, _netText, _eosText})
            grid->addWidget(w, row++, 0, 1, 3);
    }
}

// Compares the screen's width with the sum of the shown items and switches the arrangement only
// when the answer changes. Three items of 100 pixels need 32 + 3 * (100 + 20) = 392, where 32 is
// the bar's two side margins.
void PayrollRunDetailScreen::fitBottomBar() {
    // One row needs room for every item shown side by side.
    int needed = 32;
    for (QWidget* w : {static_cast<QWidget*>(_statusChip), static_cast<QWidget*>(_grossText),
                       static_cast<QWidget*>(_advancesText), static_cast<QWidget*>(_netText),
                       static_cast<QWidget*>(_eosText), static_cast<QWidget*>(_approveButton),
                       static_cast<QWidget*>(_payButton)})
        if (!w->isHidden())
            needed += w->sizeHint().width() + kBarSpacing;
    const bool narrow = width() < needed;
    if (narrow == _narrowBar)
        return;
    _narrowBar = narrow;
    arrangeBottomBar();
}

void PayrollRunDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBottomBar();
}

bool PayrollRunDetailScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event still goes on to the viewport.
    if (watched == _sheet->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void PayrollRunDetailScreen::fitColumns() {
    // The amounts share the width the employee column leaves, within bounds,
    // and never narrower than the widest figure they show whole; below that
    // the sheet scrolls sideways.
    QHeaderView* header = _sheet->horizontalHeader();
    const int amountColumns = PayrollSheetModel::columnCount_ - 1;
    const int available = _sheet->viewport()->width();
    // Measures each figure of each row, so the cost grows with the run; the loop leaves out column
    // 0, the employee.
    int widest = kAmountColumnMin;
    for (int row = 0; row < _model->rowCount(); ++row)
        for (int c = 1; c < PayrollSheetModel::columnCount_; ++c)
            widest =
                std::max(widest, PayrollSheetDelegate::wholeWidth(_model->index(row, c).data().toString()));
    // With nine amount columns and a viewport of 1200, (1200 - 150) / 9 gives 116, which is within
    // 88 to 120. At 800 it gives 72 and is raised to 88. The upper bound is raised to `widest` as
    // well, because std::clamp needs its low bound not above its high one.
    const int amount = std::clamp((available - kEmployeeColumnWidth) / amountColumns, widest,
                                  std::max(widest, kAmountColumnMax));
    // The employee column takes what rounding and the upper bound leave over: 1200 - 9 * 116 =
    // 156. At 800 only 8 would remain, so it keeps 150 and the sheet becomes wider than the
    // viewport.
    header->resizeSection(PayrollSheetModel::employee,
                          std::max(kEmployeeColumnWidth, available - amountColumns * amount));
    for (int c = 1; c < PayrollSheetModel::columnCount_; ++c)
        header->resizeSection(c, amount);
}

// Runs once from the constructor and again on each notice from the provider. When follow() returns
// false, _view keeps its last run.
void PayrollRunDetailScreen::followRun() {
    const auto& value = _container.read(payrollRunProvider(_runId));
    if (!_pages->follow(value, QStringLiteral("payrollRunError")))
        return;
    if (!value.value()) {
        // Without a run the actions must not go on working from old figures; they return at once
        // when _view is empty.
        _view.reset();
        _pages->showText(text(QStringLiteral(u"مسير الرواتب غير موجود")),
                         QStringLiteral("payrollRunNotFound"));
        return;
    }
    showRun(*value.value());
}

// Brings the whole screen in line with one run. It is called again for each new state of the run,
// so it sets both sides of every choice, showing as well as hiding.
void PayrollRunDetailScreen::showRun(const PayrollRunView& view) {
    _view = view;
    const PayrollRun& run = view.run;
    const bool draft = run.status == u"draft";
    // English month names run longer: on a phone "Payroll" would push the
    // year out of the bar, and the month alone names the run on this screen.
    const QString month = text(payrollMonthName(int(run.periodMonth))) + u' ' + QString::number(run.periodYear);
    _appBar->setTitle(_locale.language() == QLocale::English ? month
                                                             : text(QStringLiteral(u"رواتب")) + u' ' + month);
    _payslipsButton->setEnabled(!view.lines.empty());
    // Deleting and approving are offered for a draft only, paying for an approved run only; a paid
    // run shows none of the three.
    _deleteButton->setVisible(draft);
    _model->setRun(view);
    // Comes after setRun because the widths are measured from the figures now in the model.
    fitColumns();
    _content->setCurrentIndex(view.lines.empty() ? 1 : 0);

    const PayrollStatusInfo status = payrollStatusInfo(run.status);
    _statusChip->setText(text(status.label));
    // One arg() fills both places of %1, so the text and the border take the same colour.
    _statusChip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 8px;"
                                              " padding: 4px 10px; font-weight: 600; }")
                                   .arg(cssColor(status.color)));
    _approveButton->setVisible(draft);
    _payButton->setVisible(run.status == u"approved");
    _eosText->setVisible(!draft);
    refreshTotals();
    fitBottomBar();
    refreshBusy();
    _pages->show(_body);
}

// Rewrites the four totals from _view; both a new run and a new currency lead here.
void PayrollRunDetailScreen::refreshTotals() {
    if (!_view)
        return;
    const auto pair = [this](const char16_t* label, double amount) {
        return text(QString::fromUtf16(label)) + u' ' + money(amount);
    };
    _grossText->setText(pair(u"الإجمالي:", _view->totalGross()));
    _advancesText->setText(pair(u"السلف:", _view->totalAdvances()));
    _netText->setText(pair(u"الصافي:", _view->totalNet()));
    _eosText->setText(pair(u"مخصص نهاية الخدمة:", _view->totalEos()));
    // Longer or shorter figures change the width the bar needs, even when the window keeps its
    // size.
    fitBottomBar();
}

// Sets only whether the buttons can be pressed; whether they are seen is showRun's choice by
// status. Export and payslips stay usable during a write, as they do not change the run.
void PayrollRunDetailScreen::refreshBusy() {
    const bool busy = isBusy();
    _busyBar->setVisible(busy);
    _deleteButton->setEnabled(!busy);
    // A run without employees cannot be approved, so the button also needs at least one line.
    _approveButton->setEnabled(!busy && _view && !_view->lines.empty());
    _payButton->setEnabled(!busy);
}

} // namespace tamvoria
