// AccountsScreen: the company's chart of accounts with each account's balance
// (route /accounts). From a window 1200 pixels wide: a toolbar with a search
// field and a type choice, a panel of account types with their counts, the
// table and a status bar; narrower: a title bar with a search button, the
// accounts grouped by type, a floating button for a new account and a search
// page that asks the repository. It writes nothing. The search text and the
// type choice live as long as the screen; the narrow layout ignores them. Both
// layouts take Ctrl+N (a new account) and F5 (read again) while the focus is
// in their list.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QHash>
#include <QWidget>

namespace tamvoria {

template <class T> class AdaptiveDataTable;
class AccountSearchPage;
class FollowedCompanyCurrency;

class AccountsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit AccountsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~AccountsScreen() override;

    bool isDesktopLayout() const { return _desktop; }
    // The accounts the wide table shows now, in its order.
    std::vector<Account> tableAccounts() const;
    void setSearchText(const QString& text);
    void setTypeFilter(const std::optional<QString>& typeCode);
    std::optional<QString> typeFilter() const { return _typeCode; }
    AccountSearchPage* searchPage() const { return _searchPage; }
    // The balance as shown: in the money form of the company currency, "--" when it failed, none
    // while loading.
    std::optional<QString> balanceText(const QString& accountId) const;
    // Whether the account's balance shows with a minus (and so in red).
    bool showsNegative(const QString& accountId) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void followLayout();
    void refreshAll();
    void refreshPanel();
    void refreshTable();
    void refreshGroups();
    void refreshStatus();
    void refreshTypeChoice();
    void openAccount(const QString& id);
    void openNew();
    // The toolbar's refresh and F5: the accounts read again.
    void refresh();
    QWidget* buildDesktop();
    QWidget* buildNarrow();
    QString typeLabel(const Account& account) const;
    const AccountType* typeOf(const Account& account) const;

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the balances are written in it
    AsyncValue<std::vector<Account>> _accounts;
    AsyncValue<std::vector<AccountType>> _types;
    AsyncValue<QHash<QString, double>> _balances;
    QString _search;
    std::optional<QString> _typeCode;
    bool _desktop = false;

    QStackedWidget* _layouts = nullptr;
    QWidget* _desktopPage = nullptr;
    QLineEdit* _searchField = nullptr;
    QComboBox* _typeChoice = nullptr;
    QScrollArea* _panel = nullptr;
    QStackedWidget* _tableArea = nullptr;
    AdaptiveDataTable<Account>* _table = nullptr;
    QLabel* _countText = nullptr;
    QLabel* _filterText = nullptr;

    QStackedWidget* _narrow = nullptr;
    QWidget* _narrowList = nullptr;
    QScrollArea* _groups = nullptr;
    AccountSearchPage* _searchPage = nullptr;
    QPushButton* _fab = nullptr;
};

} // namespace tamvoria
