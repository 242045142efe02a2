// The search page of the narrow chart: a query field that asks the account
// repository (a plain substring of the English name in lower case, the Arabic
// name or the code) on every change, on the database worker, and lists what
// it finds by code. An older answer that arrives after a newer query is
// dropped. Choosing a result closes the page and opens the account.
#pragma once

#include "presentation/router/route_pages.h"
#include "tables/accounts.h"

#include <QWidget>

class QLineEdit;
class QScrollArea;
class QToolButton;

namespace tamvoria {

class AccountSearchPage final : public QWidget {
    Q_OBJECT
  public:
    AccountSearchPage(const ScreenContext& context, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    QString query() const;
    // The accounts of the last answer shown (empty before one).
    const std::vector<Account>& results() const { return _results; }
    bool isSearching() const { return _searching; }

  signals:
    void closed();
    void chosen(const QString& accountId);

  private:
    void ask(const QString& query);
    void showBody(QWidget* body);

    ScreenContext _context;
    QLineEdit* _field = nullptr;
    QToolButton* _clear = nullptr;
    QScrollArea* _body = nullptr;
    quint64 _generation = 0;
    bool _searching = false;
    std::vector<Account> _results;
};

} // namespace tamvoria
