// The employee detail: its frame, what it follows and how it shows it.
#include "presentation/screens/employees/employee_detail_screen.h"

#include "core/config/currencies.h"
#include "payroll_rules/payroll_rules.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

const QColor kRecoveredGreen{0x4C, 0xAF, 0x50};
const QColor kPendingOrange{0xFF, 0x98, 0x00};
constexpr int kInfoLabelWidth = 150;

QFrame* detailCard(QWidget* parent, const QString& name) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("card", true);
    return card;
}

// Empties the layout, deleting its widgets and nested layouts.
void clearLayout(QLayout* layout) {
    // Each pass takes the first item out of the layout, so index 0 is the next one until none is
    // left.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The widgets of a nested layout are children of the card, not of the layout. Deleting the
        // layout alone would leave them on the card, so they are deleted first.
        if (QLayout* nested = item->layout())
            clearLayout(nested);
        // An item that holds a layout has no widget, and deleting null does nothing. takeAt()
        // hands the item over, so it is deleted here too.
        delete item->widget();
        delete item;
    }
}

} // namespace

// Builds the frame once with an empty title and no rows; follow() fills it on every change. The
// subscriptions come last because follow() uses nearly all the widgets made before them.
EmployeeDetailScreen::EmployeeDetailScreen(ProviderContainer& container, ScreenNavigation navigation,
                                           const QLocale& locale, const QString& employeeId, QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale),
      _employeeId(employeeId) {
    setObjectName(QStringLiteral("employeeDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new ScreenPages(this);
    root->addWidget(_pages);

    _body = new QWidget(_pages);
    _pages->addWidget(_body);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a page to go back to, the bar gets an empty function instead of the close action.
    _appBar = new ScreenAppBar(QString(), _navigation.canGoBack ? _navigation.close : std::function<void()>(),
                               _body);
    // For the employee id "42" this opens /employees/42/edit. The button does nothing when the
    // navigation has no push function.
    _appBar->addIconAction(AppIcon::edit, QString(), QStringLiteral("editEmployeeButton"), [this] {
        if (_navigation.push)
            _navigation.push(QStringLiteral("/employees/") + _employeeId + QStringLiteral("/edit"));
    });
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("employeeMenu"));
    // One action serves both ending the service and reactivating; showEmployee() sets its text and
    // toggleStatus() decides which of the two runs.
    _statusAction = menu->addAction(QString());
    _statusAction->setObjectName(QStringLiteral("employeeStatusAction"));
    connect(_statusAction, &QAction::triggered, this, [this] { toggleStatus(); });
    _appBar->addMenuAction(AppIcon::moreVert, QString(), QStringLiteral("employeeMenuButton"), menu);
    column->addWidget(_appBar);

    auto* scroll = new QScrollArea(_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 16, 16, 88);
    inner->setSpacing(12);
    QFrame* info = detailCard(content, QStringLiteral("employeeInfoCard"));
    _infoRows = new QVBoxLayout(info);
    _infoRows->setContentsMargins(16, 12, 16, 12);
    _infoRows->setSpacing(8);
    inner->addWidget(info);
    _advancesHeading =
        styledLabel(QString(), TextStyle::titleSmall, content, QColor(), QStringLiteral("advancesHeading"));
    QFont bold = _advancesHeading->font();
    bold.setBold(true);
    _advancesHeading->setFont(bold);
    inner->addWidget(_advancesHeading);
    _advanceCards = new QVBoxLayout();
    _advanceCards->setSpacing(8);
    inner->addLayout(_advanceCards);
    inner->addStretch(1);
    scroll->setWidget(centredColumn(content, 900, scroll));
    column->addWidget(scroll, 1);

    // This button and the next are children of the body but not of its column, so they take no
    // room in the layout. showEmployee() never shows both at once.
    _advanceButton = new FloatingActionButton(AppIcon::add, text(QStringLiteral(u"سلفة جديدة")), _body);
    _advanceButton->setObjectName(QStringLiteral("newAdvanceButton"));
    connect(_advanceButton, &QPushButton::clicked, this, [this] { newAdvance(); });
    _settleButton =
        new FloatingActionButton(AppIcon::payments, text(QStringLiteral(u"صرف مكافأة نهاية الخدمة")), _body);
    _settleButton->setObjectName(QStringLiteral("settleEndOfServiceButton"));
    connect(_settleButton, &QPushButton::clicked, this, [this] { settleEndOfService(); });

    // All three subscriptions call the same follow(), which reads everything again, so it does not
    // matter which provider reports first.
    _subscriptions.push_back(container.listen(
        employeeProvider(employeeId), [this](const auto&) { follow(); }, true));
    _subscriptions.push_back(container.listen(
        employeeAdvancesProvider(employeeId), [this](const auto&) { follow(); }, true));
    _subscriptions.push_back(container.listen(companyCurrencyProvider, [this](const auto&) { follow(); }));
    // Draws what the providers hold now, without waiting for a change.
    follow();
}

EmployeeDetailScreen::~EmployeeDetailScreen() = default;

QString EmployeeDetailScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

QString EmployeeDetailScreen::money(double amount) const {
    return employeeMoneyText(_locale, _currency, amount);
}

// For an employee with no termination date the figure runs to the present moment and so changes
// with time; with one it stays at that date. Without an employee it is 0.
double EmployeeDetailScreen::entitlement() const {
    if (!_employee)
        return 0.0;
    const QDateTime end = _employee->terminationDate.value_or(_container.read(clockProvider).now());
    // The end goes first and the hire date second. Only the basic salary counts, not the
    // allowances.
    return kuwaitEndOfServiceEntitlement(end, _employee->hireDate, _employee->basicSalary);
}

void EmployeeDetailScreen::follow() {
    // The currency is set before anything is drawn, since money() formats with this member.
    _currency = employeesCurrency(_container);
    const auto& value = _container.read(employeeProvider(_employeeId));
    // On false the pages have dealt with the value themselves. _employee and the filled widgets
    // stay as they were.
    if (!_pages->follow(value, QStringLiteral("employeeError")))
        return;
    // The read succeeded but found no employee. Clearing _employee also stops the actions, which
    // return at once without one.
    if (!value.value()) {
        _employee.reset();
        _pages->showText(text(QStringLiteral(u"الموظف غير موجود")), QStringLiteral("employeeNotFound"));
        return;
    }
    _employee = *value.value();
    // A failed read of the advances shows none and a balance of 0.
    const auto& advances = _container.read(employeeAdvancesProvider(_employeeId));
    // Any status other than data gives the empty list, so a list still loading looks the same as a
    // failed one until the provider reports again.
    _advances = advances.status() == AsyncStatus::data ? advances.value() : std::vector<EmployeeAdvance>();
    showEmployee();
}

// Needs _employee to be set; follow() calls it only after storing one.
void EmployeeDetailScreen::showEmployee() {
    const Employee& e = *_employee;
    const bool active = e.status == u"active";
    _appBar->setTitle(e.name);
    _statusAction->setText(text(active ? QStringLiteral(u"إنهاء الخدمة") : QStringLiteral(u"إعادة التفعيل")));
    _advanceButton->setVisible(active);
    _settleButton->setVisible(!active && !e.eosPaidAt);
    // The cards are filled before the body is shown, so the page does not appear with the rows of
    // an earlier state.
    fillInfo();
    fillAdvances();
    _pages->show(_body);
}

void EmployeeDetailScreen::fillInfo() {
    const Employee& e = *_employee;
    // All rows are made anew each time, because the termination date and the end-of-service row
    // depend on the employee's state.
    clearLayout(_infoRows);
    // The key only names the value label, so "code" becomes info_code; the Arabic label is what
    // goes through text().
    const auto info = [this](const QString& key, const char16_t* label, const QString& value) {
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        QLabel* l = styledLabel(text(QString::fromUtf16(label)), TextStyle::bodyMedium, nullptr,
                                mutedTextColor(this));
        // Each row is a layout of its own, so the fixed label width is what lines the values up.
        l->setFixedWidth(kInfoLabelWidth);
        row->addWidget(l);
        row->addWidget(
            styledLabel(value, TextStyle::bodyMedium, nullptr, QColor(), QStringLiteral("info_") + key), 1);
        // The labels were made without a parent; adding the row to the card's layout makes them
        // children of the card.
        _infoRows->addLayout(row);
    };
    // A missing value and a stored empty text both show as "-".
    const auto orDash = [](const std::optional<QString>& v) {
        return v && !v->isEmpty() ? *v : QStringLiteral("-");
    };
    info(QStringLiteral("code"), u"الكود", e.code);
    info(QStringLiteral("jobTitle"), u"الوظيفة", orDash(e.jobTitle));
    info(QStringLiteral("department"), u"القسم", orDash(e.department));
    info(QStringLiteral("civilId"), u"الرقم المدني", orDash(e.civilId));
    info(QStringLiteral("phone"), u"الهاتف", orDash(e.phone));
    info(QStringLiteral("hireDate"), u"تاريخ التعيين", employeeDateText(e.hireDate));
    if (e.terminationDate)
        info(QStringLiteral("terminationDate"), u"تاريخ انتهاء الخدمة", employeeDateText(*e.terminationDate));
    info(QStringLiteral("basicSalary"), u"الراتب الأساسي", money(e.basicSalary));
    info(QStringLiteral("allowances"), u"البدلات", money(e.allowances));
    info(QStringLiteral("paymentMethod"), u"طريقة الصرف", text(paymentMethodLongLabel(e.paymentMethod)));
    // Exactly one of the two rows appears. The amount due is worked out now, while the amount paid
    // is the stored one, with 0 when none was stored.
    if (!e.eosPaidAt)
        info(QStringLiteral("eosDue"), u"مكافأة نهاية الخدمة المستحقة", money(entitlement()));
    else
        info(QStringLiteral("eosPaid"), u"مكافأة نهاية الخدمة المصروفة",
             money(e.eosPaidAmount.value_or(0.0)) + QStringLiteral(" — ") + employeeDateText(*e.eosPaidAt));
}

void EmployeeDetailScreen::fillAdvances() {
    double outstanding = 0.0;
    // Advances of 300 with 100 recovered and of 50 with 50 recovered leave 200 + 0 = 200.
    for (const EmployeeAdvance& a : _advances)
        outstanding += a.amount - a.recoveredAmount;
    _advancesHeading->setText(text(QStringLiteral(u"السلف")) + QStringLiteral(" — ") +
                              text(QStringLiteral(u"الرصيد المتبقي:")) + u' ' + money(outstanding));
    // Clearing comes before the empty check, so old cards also go when the new list is empty.
    clearLayout(_advanceCards);
    if (_advances.empty()) {
        _advanceCards->addWidget(styledLabel(text(QStringLiteral(u"لا توجد سلف")), TextStyle::bodyMedium,
                                             nullptr, mutedTextColor(this),
                                             QStringLiteral("noAdvancesText")));
        return;
    }
    // Newest first.
    for (auto it = _advances.rbegin(); it != _advances.rend(); ++it) {
        const EmployeeAdvance& a = *it;
        // The card has no parent yet; adding it to the list's layout below gives it one.
        QFrame* card = detailCard(nullptr, QStringLiteral("advanceCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(16);
        // The tolerance absorbs rounding in doubles: ten recoveries of 0.1 add up to
        // 0.9999999999999999, and a plain comparison with 1.0 would leave that advance pending.
        const bool recovered = a.recoveredAmount >= a.amount - kPayrollTolerance;
        QLabel* icon = iconLabel(recovered ? AppIcon::checkCircle : employee_icons::pending, 28,
                                 recovered ? kRecoveredGreen : kPendingOrange, card);
        icon->setObjectName(recovered ? QStringLiteral("advanceRecoveredIcon")
                                      : QStringLiteral("advancePendingIcon"));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel* title = styledLabel(money(a.amount), TextStyle::titleSmall, card, QColor(),
                                    QStringLiteral("advanceAmountText"));
        texts->addWidget(title);
        QString subtitle = employeeDateText(a.advanceDate) + QStringLiteral(" · ") +
                           text(QStringLiteral(u"المسترد:")) + u' ' + money(a.recoveredAmount);
        // An instalment of 0 means the whole balance is deducted, so there is no figure to print.
        if (a.monthlyInstallment > 0)
            subtitle +=
                QStringLiteral(" · ") + text(QStringLiteral(u"القسط:")) + u' ' + money(a.monthlyInstallment);
        texts->addWidget(styledLabel(subtitle, TextStyle::bodySmall, card, mutedTextColor(this),
                                     QStringLiteral("advanceSubtitle")));
        row->addLayout(texts, 1);
        _advanceCards->addWidget(card);
    }
}

} // namespace tamvoria
