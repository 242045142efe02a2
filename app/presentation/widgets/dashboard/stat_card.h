// The dashboard's metric cards: the large card (value, title, change badge),
// the small tinted tile, and the section that builds them from the month's
// figures: revenue and expenses with their change, cost of goods and gross
// profit when there is a cost of sales, net profit with its margin, and cash,
// receivables and payables. Every card is a shortcut to the screen behind it.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "services/dashboard_service.h"

#include <QLocale>

#include <functional>
#include <optional>

class QGridLayout;

namespace tamvoria {

struct StatCardData {
    QString key; // names the card: "statCard_" + key
    QString title;
    QString value;
    AppIcon icon;
    QColor color;
    std::optional<QString> subtitle;
    QString change;
    bool positive = true;
    QString route;
};

struct MiniStatData {
    QString key; // "miniStat_" + key
    QString title;
    QString value;
    AppIcon icon;
    QColor color;
    QString route;
};

// What the section shows for the month's figures, card by card.
struct MetricCards {
    std::vector<StatCardData> top;  // revenue, expenses
    std::vector<MiniStatData> cost; // cost of goods, gross profit; empty without a cost of sales
    StatCardData netProfit;
    std::vector<MiniStatData> balances; // cash, receivables, payables
};
MetricCards metricCards(const DashboardStats& stats, const QString& currency, const QLocale& locale,
                        const QColor& primary);

class StatCard final : public TappableFrame {
    Q_OBJECT
  public:
    explicit StatCard(const StatCardData& data, QWidget* parent = nullptr);
};

class MiniStatCard final : public TappableFrame {
    Q_OBJECT
  public:
    explicit MiniStatCard(const MiniStatData& data, QWidget* parent = nullptr);
    static constexpr int kWideFrom = 150;

    bool isWideForm() const { return _wide; }
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange(bool wide);
    bool _wide = true;
    QGridLayout* _grid = nullptr;
    QWidget* _icon = nullptr;
    QWidget* _texts = nullptr;
    QWidget* _chevron = nullptr;
};

// The whole section; "لا توجد بيانات" in one card without figures.
QWidget* metricsSection(const std::optional<DashboardStats>& stats, const QString& currency,
                        const QLocale& locale, const std::function<void(const QString&)>& navigate,
                        QWidget* parent = nullptr);

} // namespace tamvoria
