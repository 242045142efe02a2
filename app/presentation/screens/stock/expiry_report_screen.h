// ExpiryReportScreen at "/expiry-report": the products that have expired or
// expire within a chosen window (30, 60, 90 or 180 days; 90 on opening), in
// two sections under a bar of counts. A tap opens the product's detail. The
// sections, days and badges are worked out against one moment per build.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/stock/expiry_report_rules.h"
#include "providers/provider_container.h"
#include "tables/products.h"

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace tamvoria {

class ChipGroup;
class ExpiryReportModel;
template <class T> class AsyncValue;

// One line of the report: the count bar, a section header or a product.
struct ExpiryReportRow {
    enum class Kind { stats, header, product };
    Kind kind = Kind::product;
    int expiredCount = 0;
    int nearCount = 0;
    QString title; // a header's text with its count
    ExpiryReportTone tone = ExpiryReportTone::orange;
    Product product;
    ExpiryMark mark;
};

class ExpiryReportScreen final : public QWidget {
    Q_OBJECT
  public:
    enum class Page { loading, error, empty, list };

    explicit ExpiryReportScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~ExpiryReportScreen() override;

    int windowDays() const { return _days; }
    void setWindowDays(int days);
    Page page() const;
    const std::vector<ExpiryReportRow>& rows() const;

    // The rows of a report of `products` (in the provider's order) at `now`.
    static std::vector<ExpiryReportRow> buildRows(const std::vector<Product>& products, const QDateTime& now,
                                                  const QLocale& locale);

  signals:
    void reportShown();

  private:
    void follow();
    void show(const AsyncValue<std::vector<Product>>& value);

    ScreenContext _context;
    int _days = 90;
    std::vector<ProviderSubscription> _subscriptions;
    ChipGroup* _chips = nullptr;
    QStackedWidget* _pages = nullptr;
    QLabel* _error = nullptr;
    QListView* _list = nullptr;
    ExpiryReportModel* _model = nullptr;
};

} // namespace tamvoria
