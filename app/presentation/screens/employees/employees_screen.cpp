// The employees list: search, the former-employees chip and the cards.
#include "presentation/screens/employees/employees_screen.h"

#include "core/config/currencies.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/people_providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

constexpr int kEmployeesFabRoom = 72;
// The key of the only chip. Its value is not compared anywhere here; a key being selected at all
// is what turns the former employees on.
const QString kFormerKey = QStringLiteral("former");

// "EMP-0001 · محاسب · المبيعات": each part isolated, so the parts keep their
// order whatever the script of each and of the interface.
QString employeeSubtitle(const Employee& e) {
    QStringList parts;
    // Missing and empty parts are left out before joining, so no separator is left over: code
    // "EMP-0001" with no job title and department "المبيعات" gives "EMP-0001 · المبيعات".
    for (const auto& part : {std::optional<QString>(e.code), e.jobTitle, e.department})
        if (part && !part->isEmpty())
            parts << QChar(0x2068) + *part + QChar(0x2069);
    return parts.join(QStringLiteral(" · "));
}

} // namespace

// Sets up one path for the data: the provider's employees go into _model, _filter narrows them by
// chip and search, and _list draws what is left. Typing or switching the chip changes only the
// filter, while a provider change replaces the rows. The handlers connected early use _filter and
// _pages, which exist by the time the user can type or click.
EmployeesScreen::EmployeesScreen(ProviderContainer& container, ScreenNavigation navigation,
                                 const QLocale& locale, QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale) {
    setObjectName(QStringLiteral("employeesScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Goes straight to close, with no question first, because this screen holds nothing that could
    // be lost.
    auto* bar = new ScreenAppBar(text(QStringLiteral(u"الموظفون")),
                                 _navigation.canGoBack ? _navigation.close : std::function<void()>(), this);
    bar->addTextAction(AppIcon::payments, text(QStringLiteral(u"مسيرات الرواتب")),
                       QStringLiteral("payrollRunsButton"), [this] {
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
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& query) {
        _filter->setSearchText(query);
        // The new search may have emptied the list or brought cards back, so the page is chosen
        // again.
        showList();
    });
    connect(_formerChip, &ChipGroup::selectionChanged, this, [this] {
        // This chip group allows no selection, so an absent key means the chip is off.
        _showFormer = _formerChip->selectedKey().has_value();
        // _showFormer lives outside the model, so the filter cannot notice the change and has to
        // be told to test its rows again.
        _filter->refilter();
        showList();
    });

    _pages = new ScreenPages(this);
    _model = new KeyedListModel<Employee>(
        [](const Employee& e) { return e.id; },
        {{QString(),
          [this](const Employee& e, int role) -> QVariant {
              switch (role) {
              case card_roles::title:
                  return e.name;
              case card_roles::subtitle:
                  return employeeSubtitle(e);
              case card_roles::avatarText:
                  return e.name.isEmpty() ? QStringLiteral("?") : e.name.left(1);
              case card_roles::trailing:
                  // The card shows the full monthly pay: a basic salary of 400 with allowances of
                  // 50 reads as 450. _currency is read each time a card is drawn, so a new
                  // currency needs a redraw but no new rows.
                  return employeeMoneyText(_locale, _currency, e.basicSalary + e.allowances);
              case card_roles::trailingNote:
                  // Every status but "active" is marked as ended, the same test the row filter
                  // makes. Change both together, or cards could appear unmarked or marked wrongly.
                  return e.status == u"active" ? QVariant() : QVariant(text(QStringLiteral(u"منتهية خدمته")));
              case card_roles::trailingNoteColor:
                  return errorColor();
              default:
                  return {};
              }
          }}},
        this);
    // The search finds civil ids, departments and phones too, folded once per row.
    _model->setSearchFields([](const Employee& e) {
        return SearchIndex::Fields{e.name, e.code, e.jobTitle, e.department, e.civilId, e.phone};
    });
    _filter = new FilteredListModel(_model, this);
    // The row here is the model's own row, not its place in the filtered list.
    _filter->setRowFilter([this](int row) { return _showFormer || _model->rowAt(row).status == u"active"; });
    _list = cardListView(
        _filter, QStringLiteral("employeesList"),
        [this](int row) {
            // The clicked row counts only visible cards, so it is translated first. With a hidden
            // former employee in model row 0 and an active one in row 1, the first card is list
            // row 0 but model row 1; without the translation the hidden employee would open.
            if (_navigation.push)
                _navigation.push(QStringLiteral("/employees/") + _model->rowAt(_filter->sourceRowAt(row)).id);
        },
        _pages, kEmployeesFabRoom);
    // Adding the list does not show it. The loading page stays in front until showList() switches.
    _pages->addWidget(_list);
    root->addWidget(_pages, 1);

    _fab = new FloatingActionButton(AppIcon::personAdd, text(QStringLiteral(u"موظف جديد")), this);
    _fab->setObjectName(QStringLiteral("newEmployeeButton"));
    // Ctrl+N opens a new employee, as it opens a new record on the other lists.
    showKeyHint(_fab, text(QStringLiteral(u"موظف جديد")), QStringLiteral("Ctrl+N"));
    connect(_fab, &QPushButton::clicked, this, [this] {
        if (_navigation.push)
            _navigation.push(QStringLiteral("/employees/new"));
    });

    _subscriptions.push_back(container.listen(
        employeesProvider, [this](const auto&) { refresh(); }, true));
    // The currency can arrive or change apart from the employees. The rows stay the same, so the
    // cards are only asked to redraw.
    _subscriptions.push_back(container.listen(companyCurrencyProvider, [this](const auto&) {
        _currency = employeesCurrency(_container);
        // With no rows the last index would be row -1, which is not a valid range to announce.
        if (_model->size() > 0)
            emit _model->dataChanged(_model->index(0, 0), _model->index(_model->size() - 1, 0));
    }));
    // Read before refresh(), so that cards drawn from employees already loaded have the currency
    // if it is known.
    _currency = employeesCurrency(container);
    refresh();
}

EmployeesScreen::~EmployeesScreen() = default;

QString EmployeesScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

// Copies the employees that pass the chip and the search, in list order. It reads the filter
// rather than the page on show, so rows kept from an earlier load are returned even while a
// failure is displayed.
std::vector<Employee> EmployeesScreen::shownEmployees() const {
    std::vector<Employee> out;
    for (int row = 0; row < _filter->rowCount(); ++row)
        out.push_back(_model->rowAt(_filter->sourceRowAt(row)));
    return out;
}

// follow() puts up the loading or failure page itself and returns false, leaving the old rows in
// the model. Otherwise the rows are replaced before showList(), which counts them to choose the
// page.
void EmployeesScreen::refresh() {
    const auto& value = _container.read(employeesProvider);
    if (!_pages->follow(value, QStringLiteral("employeesError")))
        return;
    _model->replaceRows(value.value());
    showList();
}

void EmployeesScreen::showList() {
    // Checked here as well as in refresh(), because the search and the chip call this directly and
    // may do so while the employees are loading or have failed.
    const auto& value = _container.read(employeesProvider);
    if (value.hasError() || !value.hasValue())
        return; // the loading or failure view stays
    // No card passing the chip and the search reads as no employees at all.
    if (_filter->rowCount() == 0)
        _pages->showText(text(QStringLiteral(u"لا يوجد موظفون. أضف موظفاً لبدء مسير الرواتب.")),
                         QStringLiteral("employeesEmptyText"), true);
    else
        _pages->show(_list);
}

} // namespace tamvoria
