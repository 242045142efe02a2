// ContactDetailScreen: one contact with its open balances, its data and its
// statement, and the actions on it: edit, activate or deactivate, delete (for
// the owner and the accountant), share to the clipboard, print the statement,
// collect from it and pay to it (by its type; never for a viewer). From 1200
// pixels: a toolbar, the info panel beside the tabs "كشف الحساب" and "الديون",
// and a status bar; narrower: a title bar with icon actions and an overflow
// menu over the tabs "المعلومات" and "كشف الحساب". One tab position serves
// both layouts, so a resize keeps the position (the phone's info tab becomes
// the desktop's statement tab). The screen follows the contact and its
// statement through every write; after each wait an action checks the
// screen is still there.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "repositories/contact_repository.h"

#include <QFuture>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace tamvoria {

class ContactStatementTab;

class ContactDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    ContactDetailScreen(const ScreenContext& context, QString contactId, QWidget* parent = nullptr);
    ~ContactDetailScreen() override;

    bool isDesktopLayout() const { return _desktop.value_or(false); }
    int tabPosition() const { return _tab; }
    void setTabPosition(int position);
    std::optional<ContactWithBalance> shown() const { return _contact; }
    bool canEdit() const;
    bool offersCollect() const;
    bool offersPay() const;
    ContactStatementTab* statementTab() const { return _statement; }

    void edit();
    QFuture<void> toggleActive();
    void share();
    QFuture<void> confirmDelete();
    QFuture<void> printStatement();
    void collect();
    void pay();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void followLayout();
    void rebuild();
    QWidget* buildDesktop(const ContactWithBalance& c);
    QWidget* buildPhone(const ContactWithBalance& c);
    QWidget* stateView(const QString& text, bool spinner);
    void openMenu(QWidget* anchor);
    void showError(std::exception_ptr error);
    QString currency() const;

    ScreenContext _context;
    QString _contactId;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<bool> _desktop;
    std::optional<ContactWithBalance> _contact;
    int _tab = 0;
    QWidget* _page = nullptr;
    QWidget* _parking = nullptr;
    ContactStatementTab* _statement = nullptr;
};

} // namespace tamvoria
