// PosScreen: the point-of-sale counter of route "/pos". A cashier sells from
// it with a USB barcode scanner, the keyboard and the mouse.
//
// Layouts, chosen by the width the counter has (the window's, or its pane's
// in a split window) and switched without losing anything (the product side
// and the cart panel move between them):
//   - desktop (1200 pixels and wider): the toolbar, the products card beside
//     the 400-pixel cart card (following the reading direction), and the strip
//     of keyboard hints;
//   - mobile: an app bar with the shift, drawer-expense and invoices buttons,
//     the product side and, while the cart has lines, the summary bar that
//     opens the cart sheet or the checkout.
//
// In both, the scanner field, off screen, takes what a USB scanner types: a
// code is looked up 180 ms after its last character, or at once on Enter; the
// field is emptied before the lookup, white space alone is never looked up.
// The key map, the same in both layouts, sees every key pressed inside the
// counter before the focused field (F2 search, Esc back to the scanner, F7
// quantity and F8 discount of the last line, F12/F11/F10 checkout, the menu
// key or Shift+F10 for the options of the chosen product or the last line,
// arrows, Enter, + / = / -, Delete); a key it does not take goes on to the
// field. In the cart sheet the function keys of the cart work too. The typing
// goes to the scanner or the search field; Tab from the scanner reads the
// page's buttons, the search and the customer in their layout order
// (Shift+Tab from the end), and a click leaves the typing where it was.
// Whenever the counter comes to the front (shown, its pane made the active
// one), after every lookup and after a dialog of the counter closes the
// scanner gets the typing back unless the search field holds it (Tab past
// the search gives it back to the scanner); a counter in the pane beside the
// active one never takes the keys. After every wait the screen acts only
// while it is still there.
#pragma once

#include "core/utils/in_order_turns.h"
#include "presentation/router/route_pages.h"
#include "presentation/screens/pos/cart_dialogs.h"
#include "providers/pos/pos_cart_state.h"

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tamvoria {

class BottomSheet;
class FollowedCompanyCurrency;
class PosCartNotifier;
struct ProductBarcodeMatch;

namespace pos {
class CartPanel;
class ProductPanel;
} // namespace pos

class PosScreen final : public QWidget {
    Q_OBJECT
  public:
    PosScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~PosScreen() override;

    // none before the screen first had a size
    std::optional<bool> isDesktopLayout() const { return _desktop; }
    QLineEdit* scannerField() const { return _scanner; }
    pos::ProductPanel* products() const { return _products; }
    pos::CartPanel* cartPanel() const { return _cartPanel; }
    // Barcode lookups started (tests count the scanner's bursts by it).
    int lookupCount() const { return _lookups; }

    static constexpr int kScannerDebounceMs = 180;

    // The one way the screen adds a product: behind the stock guard, with the
    // confirming message. The unit name and factor are a barcode unit's.
    void addToCart(const std::shared_ptr<const Product>& product, double unitFactor = 1.0,
                   const std::optional<QString>& unitName = std::nullopt,
                   std::optional<double> unitRetailPrice = std::nullopt);
    // Looks the code up and adds its product; a miss shows an orange message.
    QFuture<void> handleBarcodeSearch(const QString& code);
    void applyScannedCode(const QString& code, const std::optional<ProductBarcodeMatch>& match);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void buildScanner();
    QWidget* buildDesktopPage();
    QWidget* buildMobilePage();
    QWidget* buildSummaryBar();
    void followLayout();
    void onCartChanged();
    void onShiftChanged();
    void onCurrencyChanged();
    void refreshSummaryBar();

    // Scanner and key map (pos_screen_keys.cpp).
    void queueScannerValue(const QString& value);
    void consumeScannerValue();
    // A code the scanner typed, looked up; the scanner listens again after it.
    void lookUpScannedCode(const QString& code);
    // Shown, and not the pane beside the active one of a split window: the
    // page the keys are for.
    bool inFront() const;
    // Outside the counter but in the frame around it while it is in front
    // (the shell's navigation and sheets): the counter's keys work there too.
    bool aroundCounter(const QWidget* widget) const;
    void requestScannerFocus();
    // requestScannerFocus, made later for a request taken when the user's
    // hand had moved the keys `handMoves` times: a move since wins over it.
    void requestScannerFocusSince(quint64 handMoves);
    // After a dialog of the counter closed: the window active again and the
    // typing where it was (the search field or the scanner).
    void takeTypingBack();
    // A key typed into the cart sheet: its function keys are the counter's.
    bool cartSheetKey(QKeyEvent* key);
    // `at`: the field the key is typed into.
    bool handleKey(QKeyEvent* event, const QWidget* at);
    void checkoutWith(const QString& method);
    // The menu key and Shift+F10, as a right-click where the keyboard stands:
    // the details of the product chosen in the grid, else the options of the
    // last cart line.
    void showOptionsOfCurrent();
    void moveSelection(int step);
    // A barcode that found nothing leaves the search field it was typed into.
    void forgetMissedCode(const QString& code);

    // Toolbar and cart actions.
    void showCheckout();
    void openShiftSheet();
    void openExpenseDialog();
    void showUsbScannerNotice();
    void goBack();
    void showCartSheet();
    void showProductDetails(const std::shared_ptr<const Product>& product);
    pos::CounterDialogs dialogs() const;
    std::optional<PosCartItem> lineByKey(const QString& key) const;

    ScreenContext _context;
    PosCartNotifier& _cart;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<bool> _desktop;
    bool _wasInFront = false;
    int _lookups = 0;
    // Scanned codes reach the cart in the order scanned, however their lookups return.
    InOrderTurns _scanTurns;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the cart's figures are written in it
    bool _shiftOpen = false;

    QStackedWidget* _pages = nullptr;
    QWidget* _desktopPage = nullptr;
    QWidget* _mobilePage = nullptr;
    QWidget* _productsHomeDesktop = nullptr;
    QWidget* _cartHomeDesktop = nullptr;
    QWidget* _productsHomeMobile = nullptr;
    QWidget* _parking = nullptr;
    pos::ProductPanel* _products = nullptr;
    pos::CartPanel* _cartPanel = nullptr;
    QLineEdit* _scanner = nullptr;
    // The field the typing goes to: the scanner, or the search while the user is in it.
    QWidget* _typing = nullptr;
    QTimer _scannerDebounce;
    QPushButton* _shiftButton = nullptr;
    QToolButton* _shiftButtonMobile = nullptr;
    QWidget* _summaryBar = nullptr;
    QLabel* _summaryCount = nullptr;
    QPushButton* _summaryPay = nullptr;
    QLabel* _summaryTotal = nullptr;
    QPointer<BottomSheet> _cartSheet;
    // The button the cart sheet was opened from by the keyboard, given the keys
    // back when the sheet was dismissed: it keeps them until the user moves on.
    QPointer<QWidget> _keysBackTo;
    // Dialogs opened while the counter had the typing (compared, never used).
    std::vector<const QWidget*> _dialogsOver;
    // A key handed on to the typing field while nothing had the focus: one the
    // field leaves climbs back to the window and must not be handed on again.
    bool _handingKeyOn = false;
    // The keys moved by the user's hand in the counter's window (Tab, a click, a key's shortcut).
    quint64 _handMoves = 0;
};

} // namespace tamvoria
