// Pieces of the product detail: an information row (grey icon, label, the
// value at the far end), the desktop panel's tile (grey label), a card with
// a title, and the link to a ledger account, which loads the account by its
// id and falls back to the id itself.
#pragma once

#include "core/theme/app_icons.h"
#include "providers/provider_container.h"

#include <QColor>
#include <QFrame>
#include <QLocale>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tamvoria {

struct InfoValueStyle {
    QColor color;
    bool bold = false;
};

// One line: a grey icon, the label, a gap and the value (plain text).
QWidget* detailInfoRow(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                       std::optional<InfoValueStyle> style = std::nullopt, QWidget* parent = nullptr);
// The same with the label in grey and the value in medium weight.
QWidget* detailInfoTile(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                        QWidget* parent = nullptr);

// A card with an optional bold title; rows go into the returned layout.
QFrame* detailCard(const QString& title, QVBoxLayout** rows, QWidget* parent = nullptr);

class AccountLinkRow final : public QWidget {
    Q_OBJECT
  public:
    // Without an id: "غير محدد". With one: the account's name as a link, the id
    // while it cannot be read.
    AccountLinkRow(ProviderContainer& container, const QLocale& locale, const QString& label,
                   const std::optional<QString>& accountId, std::function<void(const QString&)> open,
                   const QString& objectName, QWidget* parent = nullptr);

    // What the end of the row shows now: the link's text, the id, or "غير محدد".
    QString shownText() const;
    bool isLink() const;

  private:
    std::unique_ptr<ProviderSubscription> _subscription;
    QWidget* _end = nullptr;
};

} // namespace tamvoria
