// DailySummaryScreen ("/daily-summary"): one calendar day of the business at a
// glance, stepped day by day or picked in a calendar, exported as a PDF or sent
// as a message. States of the body: a spinner until the day's first figures,
// the figures (kept on screen while a write has them computed again), or
// "خطأ: " and the reason; the date band stays usable in all three. The only
// state is the selected calendar date; it starts at today's.
#pragma once

#include "core/providers/daily_summary_provider.h"
#include "presentation/router/route_pages.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace tamvoria {

class DailySummaryScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit DailySummaryScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~DailySummaryScreen() override;

    QDate selectedDay() const { return _day; }
    // The date band's callback; the body follows that day's figures.
    void setSelectedDay(const QDate& day);
    // The figures shown, none before the first arrive.
    const std::optional<DailySummaryData>& data() const { return _data; }

    // The title bar's actions (each does nothing before the figures are there).
    void exportPdf();
    void shareSummary();

  private:
    class DateSelector;

    void followDay();
    void showState(const AsyncValue<DailySummaryData>& state);

    ScreenContext _context;
    QDate _day;
    ProviderSubscription _subscription;
    std::optional<DailySummaryData> _data;
    DateSelector* _selector = nullptr;
    QStackedWidget* _pages = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _error = nullptr;
};

} // namespace tamvoria
