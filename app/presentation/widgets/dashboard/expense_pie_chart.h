// ExpensePieChart: the card with this month's expenses by account as a donut,
// largest first, every account a slice in the palette colour of its position,
// and a legend of the first five; an empty card reading "لا توجد مصروفات"
// without expenses. Its texts are Arabic in both languages.
#pragma once

#include "services/dashboard_service.h"

#include <QColor>
#include <QFrame>
#include <QLocale>

#include <vector>

namespace tamvoria {

class DonutChart;

struct ExpenseCategory {
    QString name;
    double amount = 0.0;
    QColor color;
    bool operator==(const ExpenseCategory&) const = default;
};

// The ten colours, by position; the eleventh category takes the first again.
QColor expensePaletteColor(int index);
// Each account named in the interface's language.
std::vector<ExpenseCategory> expenseCategoriesFrom(const std::vector<ExpenseBreakdown>& expenses,
                                                   const QLocale& locale);

struct PieLegendLine {
    QString name;
    QString share; // "25%"
    QColor color;
    bool operator==(const PieLegendLine&) const = default;
};
// The first five categories with their share of all of them.
std::vector<PieLegendLine> pieLegend(const std::vector<ExpenseCategory>& categories);

class ExpensePieChart final : public QFrame {
    Q_OBJECT
  public:
    explicit ExpensePieChart(const std::vector<ExpenseCategory>& categories, QWidget* parent = nullptr,
                             const QLocale& locale = QLocale(QLocale::Arabic));

    DonutChart* donut() const { return _donut; }
    static constexpr int kLegendLines = 5;

  private:
    DonutChart* _donut = nullptr;
};

} // namespace tamvoria
