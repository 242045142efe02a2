// ProductDetailScreen: one product or service at "/products/:id". From 1200
// px a toolbar, an information panel at the start side, the tabs "additional
// information" and "stock card", and a status bar; narrower, one scrolling
// page of cards, with the stock card as a page of its own on top.
//
// The record comes live from the database, so an edit, a sale or a stock
// movement elsewhere shows at once. Editors (owners and accountants) edit,
// delete and (de)activate; those actions refuse any other role themselves.
// Stock in and out are there for every role but the viewer, and only for a
// stocked product (a tracked product of type "product"); the desktop's stock
// card tab is there for every record.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "tables/products.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace tamvoria {

class ProductSaving;

class StockCardScreen;
class StockCardView;
template <class T> class AsyncValue;

class ProductDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    enum class Page { loading, error, missing, desktop, phone, stockCard };

    ProductDetailScreen(const ScreenContext& context, const QString& productId, QWidget* parent = nullptr);
    ~ProductDetailScreen() override;

    Page page() const;
    const std::optional<Product>& product() const { return _product; }
    bool isEditor() const;
    // Every role but the viewer moves stock.
    bool canMoveStock() const;

    // The record's actions, as their buttons run them.
    void toggleActive();
    void confirmDelete();
    void openStockDialog(const QString& direction);
    void openStockCard();
    void closeStockCard();
    void goBack();

    StockCardView* desktopStockCard() const { return _desktopCard; }
    StockCardScreen* stockCardScreen() const { return _cardScreen; }

  signals:
    // The record (or its absence, or the failure) is on screen.
    void shown();
    // A write of the screen ended (toggle or delete).
    void actionEnded();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString tr(const QString& text) const;
    // The detail's own label of a unit code, in the interface language.
    QString unitLabel(const QString& unit) const;
    void show(const AsyncValue<std::optional<Product>>& value);
    void rebuild();
    void applyLayout();
    void refuse();
    void deleteNow();
    // Runs a write of the product on the worker, busy meanwhile; its failure is
    // shown, its success refreshes the stock figures and then calls `done`.
    void runSaving(std::function<void(ProductSaving&)> write, std::function<void()> done);

    // ---- the desktop layout (product_detail_desktop.cpp) ----
    QWidget* buildDesktopFrame();
    void fillDesktop(const Product& product);
    QWidget* buildInfoPanel(const Product& product);
    // The stock in and out buttons side by side ("<prefix>StockIn", "<prefix>StockOut").
    QHBoxLayout* stockButtons(const QString& inText, const QString& outText, const QString& prefix,
                              QWidget* parent);
    QWidget* buildAdditionalInfo(const Product& product);

    // ---- the phone layout (product_detail_phone.cpp) ----
    QWidget* buildPhoneFrame();
    void fillPhone(const Product& product);

    ScreenContext _context;
    QString _id;
    std::optional<Product> _product;
    bool _loaded = false;
    bool _failed = false;
    bool _desktop = true;
    bool _cardOpen = false;
    bool _busy = false;
    std::vector<ProviderSubscription> _subscriptions;
    QStackedWidget* _pages = nullptr;
    QLabel* _errorText = nullptr;

    // Desktop.
    QWidget* _desktopToolbar = nullptr;
    QScrollArea* _panel = nullptr;
    QTabWidget* _tabs = nullptr;
    QScrollArea* _additional = nullptr;
    StockCardView* _desktopCard = nullptr;
    QWidget* _statusHost = nullptr;

    // Phone.
    QLabel* _phoneTitle = nullptr;
    QWidget* _phoneActions = nullptr;
    QScrollArea* _phoneBody = nullptr;
    StockCardScreen* _cardScreen = nullptr;
};

} // namespace tamvoria
