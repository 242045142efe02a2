// The payroll run sheet: its frame, the run it follows and how it shows it.
#include "presentation/screens/employees/payroll_run_detail_screen.h"

#include "core/config/currencies.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/screens/employees/payroll_sheet_delegate.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/people_providers.h"
#include "providers/startup_providers.h"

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

constexpr int kEmployeeColumnWidth = 200;
constexpr int kAmountColumnWidth = 112;
constexpr int kNarrowBottomBar = 760;

QLabel* totalLabel(const QString& objectName, QWidget* parent, bool bold = false) {
    QLabel* l = styledLabel(QString(), bold ? TextStyle::titleSmall : TextStyle::bodyMedium, parent, QColor(),
                            objectName);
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
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    root->addWidget(_pages);
    _loading = employeesLoadingPage(_pages);
    _pages->addWidget(_loading);
    buildBody();

    _subscriptions.push_back(container.listen(companyCurrencyProvider, [this](const auto&) {
        _currency = employeesCurrency(_container);
        _model->setCurrency(_currency);
        refreshTotals();
    }));
    _subscriptions.push_back(
        container.listen(payrollRunProvider(runId), [this](const auto&) { followRun(); }, true));
    _currency = employeesCurrency(container);
    _model->setCurrency(_currency);
    followRun();
}

PayrollRunDetailScreen::~PayrollRunDetailScreen() = default;

QString PayrollRunDetailScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

QString PayrollRunDetailScreen::money(double amount) const {
    return formatMoney(_currency, amount);
}

void PayrollRunDetailScreen::buildBody() {
    _body = new QWidget(_pages);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _appBar = new ScreenAppBar(QString(), _navigation.canGoBack ? _navigation.close : std::function<void()>(),
                               _body);
    _exportButton = _appBar->addIconAction(employee_icons::tableChart, text(QStringLiteral(u"كشف الرواتب (Excel)")),
                                           QStringLiteral("payrollExportButton"), [this] { exportSheet(); });
    _payslipsButton =
        _appBar->addIconAction(employee_icons::pictureAsPdf, text(QStringLiteral(u"قسائم الرواتب (PDF)")),
                               QStringLiteral("payrollPayslipsButton"), [this] { payslips(); });
    _deleteButton = _appBar->addIconAction(employee_icons::deleteOutline, text(QStringLiteral(u"حذف المسودة")),
                                           QStringLiteral("payrollDeleteButton"), [this] { remove(); });
    column->addWidget(_appBar);

    _busyBar = new QProgressBar(_body);
    _busyBar->setObjectName(QStringLiteral("payrollBusyBar"));
    _busyBar->setRange(0, 0);
    _busyBar->setTextVisible(false);
    _busyBar->setFixedHeight(3);
    _busyBar->hide();
    column->addWidget(_busyBar);

    _content = new QStackedWidget(_body);
    _sheet = new QTableView(_content);
    _sheet->setObjectName(QStringLiteral("payrollSheet"));
    _model = new PayrollSheetModel(this);
    _model->setHeaders({text(QStringLiteral(u"الموظف")), text(QStringLiteral(u"الأساسي")),
                        text(QStringLiteral(u"البدلات")), text(QStringLiteral(u"إضافي")),
                        text(QStringLiteral(u"استحقاقات أخرى")), text(QStringLiteral(u"خصم غياب")),
                        text(QStringLiteral(u"خصومات أخرى")), text(QStringLiteral(u"خصم سلفة")),
                        text(QStringLiteral(u"الإجمالي")), text(QStringLiteral(u"الصافي"))});
    _model->setPaymentLabels(text(QStringLiteral(u"بنك")), text(QStringLiteral(u"نقداً")));
    _sheet->setModel(_model);
    _sheet->setItemDelegate(new PayrollSheetDelegate(
        [this](const QString& lineId, PayrollAmount amount, double value) { updateAmount(lineId, amount, value); },
        _sheet));
    _sheet->verticalHeader()->hide();
    _sheet->verticalHeader()->setDefaultSectionSize(PayrollSheetDelegate::kRowHeight);
    _sheet->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _sheet->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _sheet->horizontalHeader()->setHighlightSections(false);
    _sheet->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _sheet->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    _sheet->setSelectionBehavior(QAbstractItemView::SelectItems);
    _sheet->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    _sheet->setTabKeyNavigation(true);
    _sheet->setWordWrap(false);
    _sheet->setShowGrid(false);
    _sheet->setFrameShape(QFrame::NoFrame);
    _content->addWidget(_sheet);
    _content->addWidget(employeesCentredText(text(QStringLiteral(u"لا يوجد موظفون نشطون في هذا الشهر")),
                                             QStringLiteral("payrollNoLinesText"), _content));
    column->addWidget(_content, 1);

    _bottomBar = new QWidget(_body);
    _bottomBar->setObjectName(QStringLiteral("payrollBottomBar"));
    _bottomBar->setAttribute(Qt::WA_StyledBackground);
    _statusChip = new QLabel(_bottomBar);
    _statusChip->setObjectName(QStringLiteral("payrollStatusChip"));
    _statusChip->setTextFormat(Qt::PlainText);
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
    auto* grid = new QGridLayout(_bottomBar);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(6);
    arrangeBottomBar();
    column->addWidget(_bottomBar);
    _pages->addWidget(_body);
}

void PayrollRunDetailScreen::arrangeBottomBar() {
    auto* grid = static_cast<QGridLayout*>(_bottomBar->layout());
    QWidget* items[] = {_statusChip, _grossText, _advancesText, _netText, _eosText, _approveButton, _payButton};
    for (QWidget* w : items)
        grid->removeWidget(w);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    if (!_narrowBar) {
        int c = 0;
        grid->addWidget(_statusChip, 0, c++);
        for (QWidget* w : {_grossText, _advancesText, _netText, _eosText})
            grid->addWidget(w, 0, c++);
        grid->setColumnStretch(c++, 1);
        grid->addWidget(_approveButton, 0, c);
        grid->addWidget(_payButton, 0, c);
    } else {
        grid->addWidget(_statusChip, 0, 0, Qt::AlignLeading);
        grid->addWidget(_approveButton, 0, 1, Qt::AlignTrailing);
        grid->addWidget(_payButton, 0, 1, Qt::AlignTrailing);
        grid->addWidget(_grossText, 1, 0);
        grid->addWidget(_advancesText, 1, 1);
        grid->addWidget(_netText, 2, 0);
        grid->addWidget(_eosText, 2, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
}

void PayrollRunDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = width() < kNarrowBottomBar;
    if (narrow != _narrowBar) {
        _narrowBar = narrow;
        arrangeBottomBar();
    }
    QHeaderView* header = _sheet->horizontalHeader();
    const int amounts = (PayrollSheetModel::columnCount_ - 1) * kAmountColumnWidth;
    header->resizeSection(PayrollSheetModel::employee,
                          std::max(kEmployeeColumnWidth, _sheet->viewport()->width() - amounts));
    for (int c = 1; c < PayrollSheetModel::columnCount_; ++c)
        header->resizeSection(c, kAmountColumnWidth);
}

void PayrollRunDetailScreen::followRun() {
    const auto& value = _container.read(payrollRunProvider(_runId));
    if (value.hasError()) {
        delete _failure;
        _failure = employeesCentredText(employeesErrorText(value.error()), QStringLiteral("payrollRunError"), _pages);
        _pages->addWidget(_failure);
        _pages->setCurrentWidget(_failure);
        return;
    }
    if (!value.hasValue()) {
        _pages->setCurrentWidget(_loading);
        return;
    }
    if (!value.value()) {
        if (!_missing) {
            _missing = employeesCentredText(text(QStringLiteral(u"مسير الرواتب غير موجود")),
                                            QStringLiteral("payrollRunNotFound"), _pages);
            _pages->addWidget(_missing);
        }
        _view.reset();
        _pages->setCurrentWidget(_missing);
        return;
    }
    showRun(*value.value());
}

void PayrollRunDetailScreen::showRun(const PayrollRunView& view) {
    _view = view;
    const PayrollRun& run = view.run;
    const bool draft = run.status == u"draft";
    _appBar->setTitle(text(QStringLiteral(u"رواتب")) + u' ' + payrollPeriodText(run.periodYear, run.periodMonth));
    _payslipsButton->setEnabled(!view.lines.empty());
    _deleteButton->setVisible(draft);
    _model->setRun(view);
    _content->setCurrentIndex(view.lines.empty() ? 1 : 0);

    const PayrollStatusInfo status = payrollStatusInfo(run.status);
    _statusChip->setText(text(status.label));
    _statusChip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 8px;"
                                              " padding: 4px 10px; font-weight: 600; }")
                                   .arg(cssColor(status.color)));
    _approveButton->setVisible(draft);
    _payButton->setVisible(run.status == u"approved");
    _eosText->setVisible(!draft);
    refreshTotals();
    refreshBusy();
    _pages->setCurrentWidget(_body);
}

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
}

void PayrollRunDetailScreen::refreshBusy() {
    const bool busy = isBusy();
    _busyBar->setVisible(busy);
    _deleteButton->setEnabled(!busy);
    _approveButton->setEnabled(!busy && _view && !_view->lines.empty());
    _payButton->setEnabled(!busy);
}

} // namespace tamvoria
