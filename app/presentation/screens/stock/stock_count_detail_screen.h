// StockCountDetailScreen: the sheet of one stock count at "/stock-counts/:id".
// On a draft the user types what was counted line by line, adds products by
// scanning or typing a barcode into the search, narrows the lines by text or
// to those with a difference, exports the sheet, deletes the draft or posts
// it; a posted count is read-only.
//
// The lines are read once on the database worker (the first screenful ahead
// of the rest) and then followed line by line: committing a field re-reads
// that line only, and a sale of a product on the count re-reads that
// product's line only, applied in place by key so the field being edited is
// never touched. Only posting sets busy; it blocks a second post and the
// deletion, while the fields and the export stay usable.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/stock/stock_count_rules.h"
#include "providers/provider_container.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tamvoria {

class ChipGroup;
class FollowedCompanyCurrency;
class CountSheetProxy;
class FilteredListModel;
template <class Row> class FollowedList;

class StockCountDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    enum class Page { loading, error, missing, sheet };

    StockCountDetailScreen(const ScreenContext& context, const QString& countId, QWidget* parent = nullptr);
    ~StockCountDetailScreen() override;

    Page page() const;
    const std::optional<StockCount>& count() const { return _count; }
    bool isDraft() const;
    bool isBusy() const { return _busy; }
    bool isLoaded() const;
    StockCountTotals totals() const { return _totals; }
    // The lines shown (filter applied), in sheet order.
    std::vector<StockCountSheetRow> shownRows() const;
    const StockCountSheetRow* rowOfProduct(const QString& productId) const;

    void setSearchText(const QString& text);
    void setDifferencesOnly(bool on);
    // What the counted field of a line commits (commas are the caller's).
    void setCounted(qint64 lineRowid, const QString& text);
    // Enter in the search field: a barcode adds its product and shows it.
    void submitSearch(const QString& text);
    void post();
    void deleteDraft();
    void exportSheet();

    static constexpr int kFirstScreenRows = 60;

  signals:
    // The count, its absence or the failure is on screen.
    void shown();
    // Lines arrived or changed and the totals are computed.
    void linesChanged();
    // A write of the screen ended (a count, a scan, a post, a delete).
    void writeEnded();

  private:
    struct FirstScreen {
        std::optional<StockCount> count;
        std::vector<StockCountSheetRow> rows;
    };

    QString tr(const QString& text) const;
    void readHeader();
    // The count read (none: missing), or the failure of its read.
    void showHeader(std::optional<StockCount> count, std::optional<QString> failure = std::nullopt);
    void showFirstScreen(std::vector<StockCountSheetRow> rows);
    void onLinesChanged();
    void refreshChrome();
    void message(const QString& text, bool error);
    // An amount of the count in the company's currency, as every screen shows money.
    QString money(double amount) const;
    QWidget* buildSheet();
    QWidget* buildBottomBar();

    ScreenContext _context;
    std::unique_ptr<FollowedCompanyCurrency> _currency;
    QString _id;
    std::optional<QString> _tenant;
    std::optional<StockCount> _count;
    bool _headerRead = false;
    bool _headerFailed = false;
    QString _failure;
    bool _busy = false;
    bool _differencesOnly = false;
    bool _firstScreenShown = false;
    StockCountTotals _totals;
    QHash<qint64, QString> _drafts;
    FollowedList<StockCountSheetRow>* _lines = nullptr;
    FilteredListModel* _filtered = nullptr;
    CountSheetProxy* _proxy = nullptr;

    QStackedWidget* _pages = nullptr;
    QLabel* _errorText = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _deleteButton = nullptr;
    QProgressBar* _progress = nullptr;
    QLineEdit* _search = nullptr;
    ChipGroup* _differencesChip = nullptr;
    QListView* _list = nullptr;
    QLabel* _countedLabel = nullptr;
    QLabel* _gainLabel = nullptr;
    QLabel* _lossLabel = nullptr;
    QPushButton* _postButton = nullptr;
    QLabel* _postedChip = nullptr;
};

} // namespace tamvoria
