// StockCountsScreen: the company's stock counts at "/stock-counts", newest
// first, each a card with its number, date, notes and state; a tap opens the
// count's sheet. "جرد جديد" asks for a category (or all items) and notes, then
// makes the draft count on the database worker (a count of a large shop takes
// a moment; the button shows it is busy) and opens its sheet.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "tables/stock_counts.h"

#include <QWidget>

class QListView;
class QPushButton;

namespace tamvoria {

class FollowedListPages;
template <class Row, class Key> class KeyedListModel;
template <class T> class AsyncValue;

class StockCountsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit StockCountsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~StockCountsScreen() override;

    int countCount() const;
    bool isStarting() const { return _starting; }
    // The start dialog, then the new count's sheet.
    void startCount();
    // A chosen category (none: all items) and notes, as the dialog's Start does.
    void createCount(const std::optional<QString>& category, const QString& notes);

  signals:
    void listShown();
    void countCreated(const QString& countId);

  private:
    QString tr(const QString& text) const;
    void show(const AsyncValue<std::vector<StockCount>>& value);

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    KeyedListModel<StockCount, QString>* _model = nullptr;
    FollowedListPages* _body = nullptr;
    QListView* _list = nullptr;
    QPushButton* _fab = nullptr;
    bool _starting = false;
};

} // namespace tamvoria
