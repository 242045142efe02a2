// The card of one debt in the debts list, painted (the list can hold every
// sale's debt of a busy year): the avatar with the contact's first letter, the
// name with an "تأمين" badge for an insurer's claim, the description, the
// remaining amount (struck through in grey once paid) over the status chip,
// then the debt and due dates (an overdue date in red unless paid) and, for an
// open or partial debt, the "تسجيل سداد" button. A press on the button asks
// for the payment, anywhere else for the details.
#pragma once

#include "repositories/debt_list_queries.h"

#include <QDateTime>
#include <QLocale>
#include <QStyledItemDelegate>

#include <functional>

namespace tamvoria {

class DebtCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using RowAt = std::function<const DebtListRow*(const QModelIndex&)>;
    using Now = std::function<QDateTime()>;
    using MayWrite = std::function<bool()>;

    // `mayWrite` answers whether the user may record payments (a viewer may not).
    DebtCardDelegate(RowAt rowAt, Now now, MayWrite mayWrite, QObject* parent = nullptr,
                     const QLocale& locale = QLocale(QLocale::Arabic));

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the payment button stands on a card painted in `rect`.
    static QRect paymentButtonRect(const QRect& rect, Qt::LayoutDirection direction);
    // Only an open or partly paid debt takes a payment.
    static bool offersPayment(const Debt& debt);
    // A due date before now, on a debt not paid.
    static bool isOverdue(const Debt& debt, const QDateTime& now);
    // The first letter of the contact's name in upper case, "?" without one.
    static QString avatarLetter(const std::optional<Contact>& contact);
    // An insurer's claim debt of an insured sale.
    static bool isInsuranceClaim(const Debt& debt);
    // The card's date lines: "التاريخ: " and "الاستحقاق: " with their dates
    // (the due line only for a debt with a due date).
    static QString debtDateLine(const Debt& debt, const QLocale& locale = QLocale(QLocale::Arabic));
    static QString dueDateLine(const Debt& debt, const QLocale& locale = QLocale(QLocale::Arabic));

  signals:
    void paymentRequested(const DebtListRow& row);
    void detailsRequested(const DebtListRow& row);

  private:
    bool showsPayment(const Debt& debt) const { return offersPayment(debt) && _mayWrite(); }

    RowAt _rowAt;
    Now _now;
    MayWrite _mayWrite;
    QLocale _locale;
};

} // namespace tamvoria
