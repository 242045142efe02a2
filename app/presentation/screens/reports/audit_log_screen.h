// AuditLogScreen ("/settings/audit-log"): the company's audit trail, newest
// first, fifty rows a page, narrowed by entity type, action and period. It
// only reads. The rows come from a paged list that follows new audit rows as
// they are written; the total beside the filters counts every row of the
// company, so "تحميل المزيد" stays while fewer rows than that are loaded.
// However far back the user reads, the list holds a few pages around the
// view: the rows it let go are read again as the view comes back to them.
// States of the list area: a spinner while the first page of the filters is
// read, the rows (with the footer: a spinner while a page is read, else the
// button), or "لا توجد سجلات"; a failed read shows "خطأ: " and the reason and
// ends the loading. A filter change while a page is read drops that page.
#pragma once

#include "core/models/paged_list.h"
#include "presentation/router/route_pages.h"
#include "tables/audit_logs.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QTableView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace tamvoria {

class AuditLogScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit AuditLogScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~AuditLogScreen() override;

    // Each change loads the first page again.
    void setEntityFilter(const std::optional<QString>& entityType);
    void setActionFilter(const std::optional<QString>& action);
    void setPeriod(const std::optional<QDate>& start, const std::optional<QDate>& end);
    void pickPeriod();
    void refresh();
    void loadMore();

    int loadedCount() const;
    int total() const { return _total; }
    bool isLoading() const;
    const AuditLog& rowAt(int row) const;
    // The name of an active profile of the company, none for anyone else.
    std::optional<QString> userName(const QString& userId) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    class FilterBar;
    class TileDelegate;

    void loadLogs(bool append);
    void loadUserNames(const QString& tenantId);
    void listChanged();
    void placeFooter();

    ScreenContext _context;
    std::optional<QString> _entity;
    std::optional<QString> _action;
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    int _total = 0;
    QHash<QString, QString> _userNames;
    bool _firstShown = false;

    PagedList<AuditLog>* _list = nullptr;
    FilterBar* _filters = nullptr;
    QStackedWidget* _area = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _error = nullptr;
    QTableView* _view = nullptr;
    QStandardItemModel* _footerModel = nullptr;
    QStackedWidget* _footer = nullptr;
};

} // namespace tamvoria
