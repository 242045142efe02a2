// DebtsScreen: what the company is owed (receivable tab) and owes (payable
// tab), each with its open total in the company currency and every debt of
// the type as a card, newest first. The lists are read a page at a time as
// they scroll (a busy shop has a debt for nearly every sale) and follow the
// database row by row: a payment repaints its card in place, a new sale's
// debt comes in at the top without the list being read again. From here: a
// new debt, a quick contact, a payment on one debt, the details with the
// reminder, and the PDF report of one type. A viewer sees no write control.
#pragma once

#include "core/models/paged_list.h"
#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "repositories/debt_list_queries.h"

#include <QFuture>
#include <QWidget>

#include <array>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tamvoria {

class DebtsScreen final : public QWidget {
    Q_OBJECT
  public:
    // `type`: "payable" opens the payable tab, anything else the receivable one.
    DebtsScreen(const ScreenContext& context, const QString& type, QWidget* parent = nullptr);
    ~DebtsScreen() override;

    int currentTab() const { return _tab; }
    void selectTab(int tab);
    static QString tabType(int tab) { return tab == 1 ? QStringLiteral("payable") : QStringLiteral("receivable"); }
    PagedList<DebtListRow>* list(int tab) const { return _lists[size_t(tab)]; }
    QListView* listView(int tab) const { return _views[size_t(tab)]; }
    QString summaryText(int tab) const;

    void openNewDebt();
    void openQuickContact();
    void openPayment(const DebtListRow& row);
    void openDetails(const DebtListRow& row);
    QFuture<void> exportReport();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildTab(int tab);
    void onTotals();
    void onCurrency();
    void onRole();
    void showListState(int tab);
    bool canWrite() const;

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    int _tab = 0;
    QString _currency; // the company's, empty until it is known
    std::array<PagedList<DebtListRow>*, 2> _lists{};
    std::array<QListView*, 2> _views{};
    std::array<QStackedWidget*, 2> _states{};
    std::array<QWidget*, 2> _summaries{};
    QTabBar* _tabs = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _addContact = nullptr;
    QPushButton* _fab = nullptr;
};

} // namespace tamvoria
