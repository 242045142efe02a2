// The parts of the contact detail screen: the desktop info panel (balances,
// contact, address, financial data, notes), the phone info panel (the net
// balance card, the type badge and the contact rows), and the statement tab,
// which follows the contact's statement by itself (header, one row per line
// with its running balance, the totals footer; "لا توجد حركات" when empty).
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "repositories/contact_repository.h"

#include <QLocale>
#include <QWidget>

class QStackedWidget;

namespace tamvoria {

class FollowedCompanyCurrency;

// Money with the company currency's symbol.
QWidget* contactInfoPanel(const ContactWithBalance& contact, const QString& currency, const QLocale& locale,
                          QWidget* parent);
QWidget* contactInfoMobile(const ContactWithBalance& contact, const QString& currency, const QLocale& locale,
                           QWidget* parent);

class ContactStatementTab final : public QWidget {
    Q_OBJECT
  public:
    ContactStatementTab(ProviderContainer& container, QString contactId, QLocale locale, QWidget* parent = nullptr);
    ~ContactStatementTab() override;

    // The entries shown (empty while loading).
    const std::vector<ContactStatementEntry>& entries() const { return _entries; }
    bool isLoaded() const { return _loaded; }

  private:
    void refresh();

    ProviderContainer& _container;
    QString _contactId;
    QLocale _locale;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the amounts are written in it
    ProviderSubscription _subscription;
    std::vector<ContactStatementEntry> _entries;
    bool _loaded = false;
    QStackedWidget* _states = nullptr;
    QWidget* _tablePage = nullptr;
};

} // namespace tamvoria
