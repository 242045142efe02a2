// AccountDetailScreen: one account (route /accounts/:id): its current
// balance, its details and its statement for a chosen period (this month,
// this year, all, or a range picked between 1 January 2020 and today; it opens
// on this year). The statement is a windowed list read on the database worker
// (the first screen of rows at once, then the rows wherever the view is
// scrolled, without the rows before them) that follows every write; its
// workbook, of the whole period, is built off the UI thread and shared. It
// writes nothing to the books.
#pragma once

#include "core/platform/date_picker.h"
#include "presentation/router/route_pages.h"
#include "presentation/screens/accounts/account_statement_list.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/accounts.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

class ChipGroup;
class FollowedCompanyCurrency;
class ScreenAppBar;
template <class Row> class WindowedDataTable;

class AccountDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    enum class Period { thisMonth, thisYear, all, custom };

    AccountDetailScreen(const ScreenContext& context, const QString& accountId, QWidget* parent = nullptr);
    ~AccountDetailScreen() override;

    Period period() const { return _period; }
    void choosePeriod(Period period);
    DateBounds bounds() const;
    WindowedList<StatementRow>* statement() const { return _statement; }
    // The statement's rows as the table shows them: date, description,
    // reference, debit, credit, balance.
    QStringList rowTexts(int row) const;
    void exportExcel();

  private:
    void showAccount();
    void fillDetails(const Account& account);
    void showStatementState();
    void showBalance(const AsyncValue<double>& balance);
    void pickRange();
    void restartStatement();
    QWidget* buildBody(const Account& account);

    ScreenContext _context;
    QString _id;
    std::optional<QString> _tenant;
    Period _period = Period::thisYear;
    std::optional<DateRange> _range;
    bool _statementFailed = false;
    bool _exporting = false;
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the books' amounts are written in it

    ScreenAppBar* _header = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _body = nullptr;
    QLabel* _balance = nullptr;
    QVBoxLayout* _detailRows = nullptr;
    ChipGroup* _periods = nullptr;
    QStackedWidget* _statementArea = nullptr;
    WindowedList<StatementRow>* _statement = nullptr;
    WindowedDataTable<StatementRow>* _table = nullptr;
    QToolButton* _excelButton = nullptr;
};

} // namespace tamvoria
