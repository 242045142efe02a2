// The debt details sheet.
#include "presentation/screens/contacts/debt_details_sheet.h"

#include "core/config/currencies.h"
#include "core/services/sharing_service.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Builds a sheet of label and value lines from one debt row, adds a reminder button in the footer,
// opens it and returns it at once. The amounts are turned into text here, so later changes to the
// debt do not reach an open sheet. The reminder works from copies taken at the same moment.
BottomSheet* showDebtDetailsSheet(QWidget* over, const DebtListRow& row) {
    auto* sheet = new BottomSheet(over, QStringLiteral("debtDetailsSheet"), {.initial = 0.6, .lowest = 0.3, .highest = 0.9});
    const Debt& d = row.debt;
    QVBoxLayout* body = sheet->body();
    body->setSpacing(12);
    auto* title = styledLabel(QStringLiteral("تفاصيل الدين"), TextStyle::titleLarge, sheet, QColor(), QStringLiteral("sheetTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    body->addWidget(title);
    // Adds one line with the muted label at the start and the value at the end; `name` becomes the
    // value label's object name. The inner `row` is the layout and hides the debt row of the same
    // name.
    const auto line = [&](const QString& label, const QString& value, const QString& name, const QColor& color = QColor(),
                          bool strong = false) {
        auto* row = new QHBoxLayout();
        row->addWidget(styledLabel(label, TextStyle::bodyMedium, sheet, mutedTextColor(sheet)));
        row->addStretch(1);
        QLabel* v = styledLabel(value, TextStyle::bodyLarge, sheet, color, name);
        if (strong) {
            QFont f = v->font();
            f.setWeight(QFont::Bold);
            v->setFont(f);
        }
        row->addWidget(v);
        body->addLayout(row);
    };
    line(QStringLiteral("جهة الاتصال"), row.contact ? row.contact->name : QStringLiteral("غير معروف"), QStringLiteral("sheetContact"));
    line(QStringLiteral("المبلغ الأصلي"), moneyOnScreen(QLocale(), d.currency, d.originalAmount), QStringLiteral("sheetOriginal"));
    line(QStringLiteral("المبلغ المتبقي"), moneyOnScreen(QLocale(), d.currency, d.remainingAmount), QStringLiteral("sheetRemaining"),
         d.status == u"paid" ? contact_colors::green() : contact_colors::red(), true);
    if (d.description)
        line(QStringLiteral("الوصف"), *d.description, QStringLiteral("sheetDescription"));
    body->addStretch(1);
    auto* remind = new QPushButton(QStringLiteral("إرسال تذكير عبر واتساب"), sheet);
    remind->setObjectName(QStringLiteral("sendReminder"));
    remind->setCursor(Qt::PointingHandCursor);
    remind->setMinimumHeight(44);
    // The style selects by object name, so renaming the button means changing the selector too.
    remind->setStyleSheet(QStringLiteral("#sendReminder { background: rgb(37, 211, 102); color: white; border: none; "
                                         "border-radius: 10px; font-weight: 600; }"));
    // `row` is only a reference and the click comes after this function has returned, so the
    // handler captures copies.
    const std::optional<Contact> contact = row.contact;
    const Debt debt = d;
    // With the sheet as context the connection ends when the sheet is destroyed. A debt without a
    // contact passes no phone number.
    QObject::connect(remind, &QPushButton::clicked, sheet, [contact, debt] {
        SharingService::shareDebtReminderViaWhatsApp(contact, debt, contact ? contact->phone : std::nullopt);
    });
    sheet->footer()->addWidget(remind);
    sheet->open();
    return sheet;
}

} // namespace tamvoria
