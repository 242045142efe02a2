// RevenueExpenseChart: the card with six months of revenue (green) and
// expenses (red) as bar pairs, oldest month at the start, with its legend; an
// empty card reading "لا توجد بيانات" without months. Its texts are Arabic in
// both languages.
#pragma once

#include "services/dashboard_service.h"

#include <QFrame>
#include <QLocale>

#include <vector>

namespace tamvoria {

class GroupedBarChart;

struct MonthlyData {
    QString month;
    double revenue = 0.0;
    double expenses = 0.0;
    bool operator==(const MonthlyData&) const = default;
};

// Each month named in the interface's language ("مارس", "Mar").
std::vector<MonthlyData> monthlyDataFrom(const std::vector<MonthlyChartData>& chart, const QLocale& locale);

// "إيرادات" or "مصروفات", a line break, then the value in the money form of
// the language, one left-to-right run as every figure with its label reads:
// "1,234.50 ج.س" ("Revenue", "1,234.50 SDG" in English).
QString revenueChartTooltip(int series, double value, const QString& currency,
                            const QLocale& locale = QLocale(QLocale::Arabic));

class RevenueExpenseChart final : public QFrame {
    Q_OBJECT
  public:
    RevenueExpenseChart(const std::vector<MonthlyData>& data, const QString& currency,
                        QWidget* parent = nullptr, const QLocale& locale = QLocale(QLocale::Arabic));

    GroupedBarChart* chart() const { return _chart; }
    static constexpr int kChartHeight = 200;

  private:
    GroupedBarChart* _chart = nullptr;
};

} // namespace tamvoria
