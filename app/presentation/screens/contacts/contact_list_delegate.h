// The row of a contact in the narrow contacts list, painted (a list of
// thousands of contacts holds no widget per row): the type avatar at the
// start, the name, the phone (else the mobile), the net balance line, and the
// type chip at the end, on a rounded card.
#pragma once

#include <QLocale>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace tamvoria {

struct ContactWithBalance;

class ContactListDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using RowAt = std::function<const ContactWithBalance*(const QModelIndex&)>;
    using Currency = std::function<QString()>;

    ContactListDelegate(RowAt rowAt, Currency currency, const QLocale& locale, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The net line of a row: "عليه: 200.00 ج.س" (green), "له: ..." (red), or none when net is 0.
    struct NetLine {
        QString text;
        bool owesUs = false;
    };
    static std::optional<NetLine> netLine(const ContactWithBalance& row, const QString& currency,
                                          const QLocale& locale);

  private:
    RowAt _rowAt;
    Currency _currency;
    QLocale _locale;
};

} // namespace tamvoria
