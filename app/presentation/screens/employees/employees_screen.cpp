// The employees list: search, the former-employees chip and the cards.
#include "presentation/screens/employees/employees_screen.h"

#include "core/config/currencies.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/people_providers.h"
#include "providers/startup_providers.h"
#include "search_text/search_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

constexpr int kEmployeesFabRoom = 72;
const QString kFormerKey = QStringLiteral("former");

QString employeeSubtitle(const Employee& e) {
    QStringList parts{e.code};
    for (const auto& part : {e.jobTitle, e.department})
        if (part && !part->isEmpty())
            parts << *part;
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

} // namespace

EmployeesScreen::EmployeesScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                                 QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale) {
    setObjectName(QStringLiteral("employeesScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new ScreenAppBar(text(QStringLiteral(u"الموظفون")),
                                 _navigation.canGoBack ? _navigation.close : std::function<void()>(), this);
    bar->addTextAction(AppIcon::payments, text(QStringLiteral(u"مسيرات الرواتب")), QStringLiteral("payrollRunsButton"),
                       [this] {
                           if (_navigation.push)
                               _navigation.push(QStringLiteral("/payroll"));
                       });
    root->addWidget(bar);

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(16, 12, 16, 4);
    topRow->setSpacing(12);
    _search = iconField(text(QStringLiteral(u"بحث بالاسم أو الكود أو الوظيفة")), AppIcon::search,
                        QStringLiteral("employeesSearchField"), top);
    _search->setMinimumHeight(40);
    topRow->addWidget(_search, 1);
    _formerChip = new ChipGroup(ChipGroup::Mode::singleOrNone, top);
    _formerChip->setObjectName(QStringLiteral("formerEmployeesChips"));
    _formerChip->setChips({{kFormerKey, text(QStringLiteral(u"إظهار المنتهية خدمتهم")), std::nullopt,
                            QStringLiteral("formerEmployeesChip")}});
    topRow->addWidget(_formerChip);
    root->addWidget(top);
    connect(_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(_formerChip, &ChipGroup::selectionChanged, this, [this] { refresh(); });

    _pages = new QStackedWidget(this);
    _loading = employeesLoadingPage(_pages);
    _pages->addWidget(_loading);
    _empty = employeesCentredText(text(QStringLiteral(u"لا يوجد موظفون. أضف موظفاً لبدء مسير الرواتب.")),
                                  QStringLiteral("employeesEmptyText"), _pages, mutedTextColor(this));
    _pages->addWidget(_empty);
    _model = new CardRowsModel<Employee>(
        [](const Employee& e) { return e.id; },
        [this](const Employee& e, int role) -> QVariant {
            switch (role) {
            case card_roles::title:
                return e.name;
            case card_roles::subtitle:
                return employeeSubtitle(e);
            case card_roles::avatarText:
                return e.name.isEmpty() ? QStringLiteral("?") : e.name.left(1);
            case card_roles::trailing:
                return employeeMoneyText(_currency, e.basicSalary + e.allowances);
            case card_roles::trailingNote:
                return e.status == u"active" ? QVariant() : QVariant(text(QStringLiteral(u"منتهية خدمته")));
            case card_roles::trailingNoteColor:
                return errorColor();
            default:
                return {};
            }
        },
        this);
    _list = cardListView(
        _model, QStringLiteral("employeesList"),
        [this](int row) {
            if (_navigation.push)
                _navigation.push(QStringLiteral("/employees/") + _model->rowAt(row).id);
        },
        _pages, kEmployeesFabRoom);
    _pages->addWidget(_list);
    root->addWidget(_pages, 1);

    _fab = new FloatingActionButton(employee_icons::personAdd, text(QStringLiteral(u"موظف جديد")), this);
    _fab->setObjectName(QStringLiteral("newEmployeeButton"));
    connect(_fab, &QPushButton::clicked, this, [this] {
        if (_navigation.push)
            _navigation.push(QStringLiteral("/employees/new"));
    });

    _subscriptions.push_back(container.listen(employeesProvider, [this](const auto&) { refresh(); }, true));
    _subscriptions.push_back(container.listen(companyCurrencyProvider, [this](const auto&) {
        _currency = employeesCurrency(_container);
        _model->refreshAll();
    }));
    _currency = employeesCurrency(container);
    refresh();
}

EmployeesScreen::~EmployeesScreen() = default;

QString EmployeesScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

bool EmployeesScreen::passes(const Employee& e, const QString& query, bool showFormer) {
    if (!showFormer && e.status != u"active")
        return false;
    return searchMatches(query, {e.name, e.code, e.jobTitle, e.department, e.civilId, e.phone});
}

void EmployeesScreen::refresh() {
    const auto& value = _container.read(employeesProvider);
    if (value.hasError()) {
        delete _failure;
        _failure = employeesCentredText(employeesErrorText(value.error()), QStringLiteral("employeesError"), _pages);
        _pages->addWidget(_failure);
        _pages->setCurrentWidget(_failure);
        return;
    }
    if (!value.hasValue()) {
        _pages->setCurrentWidget(_loading);
        return;
    }
    const QString query = _search->text();
    const bool showFormer = _formerChip->selectedKey().has_value();
    std::vector<Employee> shown;
    for (const Employee& e : value.value())
        if (passes(e, query, showFormer))
            shown.push_back(e);
    _model->setRows(std::move(shown));
    _pages->setCurrentWidget(_model->rows().empty() ? _empty : static_cast<QWidget*>(_list));
}

} // namespace tamvoria
