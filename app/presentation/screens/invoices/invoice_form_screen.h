// InvoiceFormScreen: the page on which a sales or purchase invoice is written
// or a draft edited (routes "/invoices/new", "/invoices/:id" and
// "/invoices/:id/edit"). It shows its controller's state:
//   1. a progress indicator while an opened invoice loads;
//   2. the locked page for an invoice that is no longer a draft;
//   3. otherwise the wide layout from a window 1200 pixels wide (toolbar,
//      information and party cards, the lines table, insurance, notes and
//      totals), else the narrow one (title bar, cards, one card per line).
// Both layouts read the same controller, so crossing 1200 pixels keeps all
// that was typed. An opened draft that may not be edited shows the banner and
// takes no input. A save closes the page and its opener shows the message;
// closing it, or going elsewhere, while its lines hold something unsaved asks
// first, and the default answer keeps them.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/router/route_pages.h"
#include "core/router/unsaved_work.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/invoices/invoice_form_controller.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tamvoria {

class BusySpinner;
class InvoiceContactCard;
class InvoiceInfoCard;
class InvoiceInsuranceCard;

class InvoiceFormScreen final : public QWidget, public HoldsUnsavedWork {
    Q_OBJECT
  public:
    InvoiceFormScreen(const ScreenContext& context, std::optional<QString> invoiceId,
                      std::optional<QString> type, QWidget* parent = nullptr);
    ~InvoiceFormScreen() override;

    InvoiceFormController& controller() const { return *_form; }
    // None until the screen first had a size.
    std::optional<bool> isDesktopLayout() const { return _desktop; }

    bool holdsUnsavedWork() const override;
    QFuture<bool> askToDiscardWork() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Layout {
        QWidget* root = nullptr;
        QLabel* title = nullptr;
        QWidget* banner = nullptr;
        QWidget* inputs = nullptr;
        InvoiceInsuranceCard* insurance = nullptr;
        InvoiceInfoCard* info = nullptr;
        std::vector<std::function<void()>> parts; // each part's refresh
        std::vector<std::pair<QAbstractButton*, BusySpinner*>> saveButtons;
        std::vector<QAbstractButton*> editOnly; // enabled only while a save may start
    };

    void followLayout();
    void showPage();
    void refresh();
    void refreshLayout(Layout& layout);
    QWidget* buildLoadingPage();
    QWidget* buildLockedPage();
    void buildDesktop();
    void buildNarrow();
    QWidget* banner(QWidget* parent);
    QPushButton* saveButton(const QString& text, AppIcon icon, const QString& name, Layout& layout,
                            QWidget* parent);
    void save(bool asDraft);
    // The close button: asks first while lines hold something unsaved.
    void handleClose();
    void leave();
    void onSaved(const QString& text);
    void onMessage(const InvoiceFormMessage& message);
    // A code scanned into a line's number field.
    void takeScan(const QString& code);
    QFuture<void> bulkAdd();
    QString titleText(bool wide) const;

    ScreenContext _context;
    InvoiceFormController* _form = nullptr;
    std::optional<bool> _desktop;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _lockedPage = nullptr;
    Layout _wide;
    Layout _narrow;
    bool _askingToClose = false;
};

} // namespace tamvoria
