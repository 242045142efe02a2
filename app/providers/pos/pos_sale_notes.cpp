// The sale notes.
#include "providers/pos/pos_sale_notes.h"

#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"

namespace tamvoria {

// Writes the Arabic notes of a counter sale from the cart's state, one fact to a line.
// buildSaleNotes reads the amounts the state already holds and asks it for the change at the given
// decimals, while posPaymentMethodLabel turns the payment code into its word. Facts that do not
// apply are left out, so the number of lines varies from sale to sale.
QString posPaymentMethodLabel(const QString& code) {
    if (code == pos_payment::cash)
        return QStringLiteral("نقداً");
    if (code == pos_payment::card)
        return QStringLiteral("بطاقة");
    if (code == pos_payment::bankak)
        return QStringLiteral("بنكك");
    if (code == pos_payment::credit)
        return QStringLiteral("آجل");
    return code;
}

QString buildSaleNotes(const PosCartState& cart, int currencyDecimals) {
    QString notes;
    const auto line = [&notes](const QString& text) { notes += text + u'\n'; };
    line(QStringLiteral("بيع من نقطة البيع"));
    line(QStringLiteral("طريقة الدفع: ") + posPaymentMethodLabel(cart.paymentMethod()));
    // An amount received under another payment method is left out; on credit change() would return
    // all of it, as nothing is due.
    if (cart.amountReceived() > 0.0 && cart.paymentMethod() == pos_payment::cash) {
        line(QStringLiteral("المبلغ المستلم: ") + formatFixedNumber(cart.amountReceived(), currencyDecimals));
        // Exact cash writes no change line.
        if (const double change = cart.change(currencyDecimals); change > 0.0)
            line(QStringLiteral("الباقي: ") + formatFixedNumber(change, currencyDecimals));
    }
    // A pound's notes keep the form they have always been written in; a
    // dinar's discount shows its fils as the other amounts do.
    if (const double discount = cart.globalDiscountAmount(); discount > 0.0)
        line(QStringLiteral("خصم على الفاتورة: ") + (documentsShowEveryDecimal(currencyDecimals)
                                                          ? formatFixedNumber(discount, currencyDecimals)
                                                          : doubleToText(discount)));
    if (cart.insuranceCounts()) {
        // value_or works out its argument even when a name is present, so the insurer id must
        // exist; insuranceCounts() has just made sure of it.
        line(QStringLiteral("تأمين: ") + cart.insurerName().value_or(*cart.insurerContactId()));
        line(QStringLiteral("نسبة التغطية: ") + formatFixedNumber(cart.insuranceCoveragePercent(), 2) + u'%');
        line(QStringLiteral("مبلغ التغطية: ") +
             formatFixedNumber(cart.insuranceCoverageAmount(), currencyDecimals));
        line(QStringLiteral("مساهمة المريض: ") +
             formatFixedNumber(cart.patientCopayAmount(), currencyDecimals));
        if (cart.claimReference() && !cart.claimReference()->isEmpty())
            line(QStringLiteral("مرجع المطالبة: ") + *cart.claimReference());
    }
    return notes;
}

} // namespace tamvoria
