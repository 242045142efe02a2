// ReportsScreen ("/reports"): the trial balance, the income statement and the
// balance sheet of the company, one tab each, for one date choice (a single
// as-of date, or a period), with the export of the visible report.
// State: the date choice (today, no period, range mode off at the start) and
// the visible tab (the trial balance). Each tab follows its report for the
// current keys while it is the visible tab; a result for a key no longer
// shown never reaches it. Every write recomputes the visible report.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/reports/report_dates.h"
#include "presentation/screens/reports/report_export.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tamvoria {

class FollowedCompanyCurrency;

class ReportsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit ReportsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    const ReportDates& dates() const { return _dates; }
    ReportTab currentTab() const;
    void setCurrentTab(ReportTab tab);

    // The date sheet's two callbacks and the header's toggle.
    void applyDate(const QDate& day);
    void applyPeriod(const QDate& start, const QDate& end);
    void toggleRangeMode();
    void showDateSheet();
    // "excel", "pdf" or "share" (the PDF too); anything else does nothing.
    void handleExport(const QString& choice);

  private:
    class DateHeader;
    class TabHost;

    void datesChanged();

    ScreenContext _context;
    ReportDates _dates;
    DateHeader* _header = nullptr;
    QTabBar* _tabs = nullptr;
    QStackedWidget* _pages = nullptr;
    std::array<TabHost*, 3> _hosts{};
    // The amounts are written in it; another one lays the visible report out again.
    std::unique_ptr<FollowedCompanyCurrency> _currency;
};

} // namespace tamvoria
