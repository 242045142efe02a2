// The checkout's choice of insurer: a thin progress bar while the contacts
// load, nothing on an error, a card offering to add one when there is none,
// else one tile per insurer (the selected one bold with a check mark, its
// default coverage under its name) and a button to add another. Names are
// shown as plain text. Taps are reported; the sheet owns the choice.
#pragma once

#include "providers/async_value.h"
#include "tables/contacts.h"

#include <QLocale>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace tamvoria {

class CheckoutInsurerSelector final : public QWidget {
    Q_OBJECT
  public:
    CheckoutInsurerSelector(const QLocale& locale, QWidget* parent);

    void setContacts(const AsyncValue<std::vector<Contact>>& contacts);
    void setSelected(const std::optional<QString>& insurerId);

    // The insurers among the contacts, in their order.
    static std::vector<Contact> insurersOf(const std::vector<Contact>& contacts);
    // The Arabic name when there is one, else the name.
    static QString displayName(const Contact& contact);

  signals:
    void insurerTapped(const QString& insurerId);
    void addRequested();

  private:
    void rebuild();
    QWidget* tile(const Contact& insurer);

    QLocale _locale;
    AsyncValue<std::vector<Contact>> _contacts;
    std::optional<QString> _selected;
    QVBoxLayout* _layout = nullptr;
};

} // namespace tamvoria
