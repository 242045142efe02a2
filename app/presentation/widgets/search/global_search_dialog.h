// The global search dialog (Ctrl+K): one search over the company's contacts,
// products, invoices, accounts and journal entries as the user types, with the
// results the active role may not open left out, moved through with the
// keyboard and opened in the current tab or, on the desktop, in a new tab.
//
// Invariants of a shown dialog:
//   1. one search runs 150 ms after the last change of the field, for the text
//      of that change;
//   2. only the newest request's answer is taken: an older answer never
//      replaces a newer one, and loading stays on until the newest answers;
//   3. a result opens only after the dialog has closed.
#pragma once

#include "services/global_search.h"

#include <QDialog>
#include <QFuture>
#include <QLocale>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tamvoria {

class AppDatabase;
class BusySpinner;
class ProviderContainer;

// "/contacts/<id>", "/products/<id>", "/invoices?open=<id>", "/accounts/<id>", "/transactions/<id>".
QString routeForSearchResult(const SearchResult& result);
// A hit's second line in the language of `locale`: each detail keeps its own
// order ("117-B2026" whole inside Arabic), money in the screens' money form,
// words and the stock's caption looked up. The service's subtitle when the hit
// has no details.
QString searchResultSubtitle(const QLocale& locale, const SearchResult& result);
// The group heading of a kind, Arabic (the text lookup gives the English one).
QString searchGroupHeading(SearchResultType type);

// How the shell opens a result.
struct GlobalSearchNavigation {
    // Whether the desktop layout (with its tabs) is in use now.
    std::function<bool()> useDesktopLayout;
    // Opens a new desktop tab at the location and brings it to the front.
    std::function<void(const QString& location)> openTab;
    // Pushes the location onto the front tab's router on the desktop, else onto
    // the main router, so that going back returns to the page underneath.
    std::function<void(const QString& location)> push;
};

// Runs one search off the UI thread.
using GlobalSearchRunner =
    std::function<QFuture<std::vector<SearchResult>>(const QString& tenantId, const QString& query)>;
// One search as the worker runs it; `stale` turns true once a newer one is asked.
using GlobalSearchJob = std::function<std::vector<SearchResult>(
    const QString& tenantId, const QString& query, const std::function<bool()>& stale)>;
// Runs searches on the handle's worker for the newest question only: a search
// that a newer one overtook before it started answers nothing without
// running, and a running one is told through `stale` to stop. Answers of
// overtaken searches are empty (the dialog takes only the newest anyway).
GlobalSearchRunner newestSearchRunner(std::shared_ptr<AppDatabase> db, GlobalSearchJob job);

class GlobalSearchDialog final : public QDialog {
    Q_OBJECT
  public:
    // Without a runner, GlobalSearchService runs on the database handle's worker.
    GlobalSearchDialog(ProviderContainer& container, GlobalSearchNavigation navigation, QWidget* parent,
                       GlobalSearchRunner runner = {});
    ~GlobalSearchDialog() override;

    const std::vector<SearchResult>& results() const { return _results; }
    int selectedIndex() const { return _selectedIndex; }
    bool isLoading() const { return _loading; }
    // Runs the field's text at once, as the pause after the last change does.
    void runNow();

    static constexpr int kDebounceMs = 150;
    static constexpr int kMaxWidth = 640;
    static constexpr int kMaxHeight = 520;
    // Between the card's edge and its texts.
    static constexpr int kPadding = 20;

  signals:
    // The newest answer has been taken and laid out.
    void resultsShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void onChanged(const QString& text);
    void run(const QString& query);
    // The hits a search found first, while the newest question is still
    // answering: shown until its whole answer replaces them.
    void showEarly(const QString& query, const std::vector<SearchResult>& found);
    bool onKey(QKeyEvent* event);
    void openResult(const SearchResult& result, bool newTab);
    void refresh();
    void rebuildRows();
    void markSelected();
    void place();

    ProviderContainer& _container;
    GlobalSearchNavigation _navigation;
    GlobalSearchRunner _runner;
    QWidget* _fieldRow = nullptr;
    QLineEdit* _field = nullptr;
    BusySpinner* _spinner = nullptr;
    QStackedWidget* _area = nullptr;
    QLabel* _errorLabel = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    std::vector<QWidget*> _rows;
    QTimer _debounce;
    QString _pendingQuery;
    std::vector<SearchResult> _results;
    int _selectedIndex = 0;
    bool _loading = false;
    std::optional<QString> _error;
    quint64 _requestCounter = 0;
    QString _askedQuery; // of the newest request
    bool _closing = false;
};

// Shows the dialog over `parent`'s window; it deletes itself once closed.
GlobalSearchDialog* showGlobalSearch(QWidget* parent, ProviderContainer& container,
                                     GlobalSearchNavigation navigation);

} // namespace tamvoria
