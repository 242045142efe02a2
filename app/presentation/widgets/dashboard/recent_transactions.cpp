// The recent entries section.
#include "presentation/widgets/dashboard/recent_transactions.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/common/elided_label.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds one row from start to end: icon, text column, amount. The parent owns the row and the row
// owns its parts, so nothing here is deleted by hand. The index only feeds the object name: the
// first row is recentEntry_0.
QWidget* transactionRow(const RecentTransaction& entry, const QString& currency, const QDateTime& now,
                        int index, QWidget* parent, const QLocale& locale) {
    // Only income is told apart. An expense and a journal entry both get red and the note icon,
    // and recentAmountText draws the same line for its sign, so a new kind has to be placed in
    // both spots or the colour and the sign will disagree.
    const bool income = entry.type == TransactionType::income;
    const QColor color = income ? dashboard_colors::green : dashboard_colors::red;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("recentEntry_%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("recentEntryIcon"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::pixmap(income ? AppIcon::arrowDownward : AppIcon::note, 22, color));
    // All rows share the name recentEntryIcon, but each label carries its own style sheet, so a
    // green tint in one row does not reach the red one in the next.
    icon->setStyleSheet(QStringLiteral("#recentEntryIcon { background: %1; border-radius: 10px; }")
                            .arg(cssColor(withOpacity(color, 0.1))));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new ElidedLabel(storedText(locale, entry.description), row);
    title->setObjectName(QStringLiteral("recentEntryDescription"));
    title->setFont(AppFonts::font(TextStyle::bodyLarge));
    texts->addWidget(title);
    texts->addWidget(styledLabel(recentEntryDateText(entry.date, now, locale), TextStyle::bodySmall, row,
                                 mutedTextColor(row), QStringLiteral("recentEntryDate")));
    // Stretch 1 hands the texts all the width that the 40 pixel icon and the amount leave over,
    // which keeps the amounts at the far end of their rows.
    layout->addLayout(texts, 1);
    auto* amount =
        withWeight(styledLabel(ltrIsolated(recentAmountText(entry, currency, locale)), TextStyle::bodyLarge,
                               row, color, QStringLiteral("recentEntryAmount")),
                   QFont::Bold);
    // With wrapping on, an amount such as "-250.00 SDG" could break at its space and leave the
    // currency on a second line.
    amount->setWordWrap(false);
    layout->addWidget(amount);
    return row;
}

// Stands in for the list when there are no entries. It has an object name of its own, so the two
// states can be told apart from outside.
QWidget* emptyRecentCard(const std::function<void(const QString&)>& navigate, QWidget* parent,
                         const QLocale& locale) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("recentEntriesEmpty"));
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(AppIcon::receiptLong, 40, dashboard_colors::grey, card), 0, Qt::AlignHCenter);
    auto* text = styledLabel(AppText::of(locale, QStringLiteral(u"لا توجد عمليات بعد")), TextStyle::bodyLarge,
                             card, dashboard_colors::grey);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* add = new QPushButton(AppIcons::icon(AppIcon::add, 20, primaryColor(card)),
                                AppText::of(locale, QStringLiteral(u"إضافة قيد جديد")), card);
    add->setObjectName(QStringLiteral("addFirstEntryButton"));
    add->setStyleSheet(
        QStringLiteral("#addFirstEntryButton { background: %1; border: none; border-radius: 18px;"
                       " padding: 8px 20px; }")
            .arg(cssColor(withOpacity(primaryColor(card), 0.14))));
    // The lambda keeps its own copy of navigate, since the click comes long after this function
    // has returned. With the card as context, the connection ends when the card is destroyed.
    // navigate is called untested, so it must hold a function.
    QObject::connect(add, &QPushButton::clicked, card,
                     [navigate] { navigate(QStringLiteral("/transactions/new")); });
    layout->addWidget(add, 0, Qt::AlignHCenter);
    return card;
}

} // namespace

// Keeps the order and the number of entries it is given. Neither this function nor
// recentTransactionsSection sorts or cuts the list, so both have to be settled in the data
// beforehand.
std::vector<RecentTransaction> recentTransactionsFrom(const std::vector<RecentTransactionData>& data) {
    std::vector<RecentTransaction> out;
    out.reserve(data.size());
    // The fields are filled by position, so this line depends on the order in which
    // RecentTransaction declares them.
    for (const RecentTransactionData& d : data)
        out.push_back({d.description, d.amount, d.date, TransactionType::journal});
    return out;
}

// The sign comes from the kind of entry, not from the number: 250 gives "+" as income and "-" as
// an expense or a journal entry. The amount itself goes to the formatter unchanged.
QString recentAmountText(const RecentTransaction& entry, const QString& currency, const QLocale& locale) {
    return (entry.type == TransactionType::income ? QStringLiteral("+") : QStringLiteral("-")) +
           formatMoneyWithSymbol(locale, currency, entry.amount);
}

// Returns either the list card or the empty card, and the caller places it. The same now goes to
// every row, so all the dates are worded against one moment.
QWidget* recentTransactionsSection(const std::vector<RecentTransaction>& entries, const QString& currency,
                                   const QDateTime& now, const std::function<void(const QString&)>& navigate,
                                   QWidget* parent, const QLocale& locale) {
    if (entries.empty())
        return emptyRecentCard(navigate, parent, locale);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("recentTransactionsList"));
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    // The sides are zero because the header, the dividers and the rows each bring their own 16
    // pixels at the start. A side margin here would be added to theirs.
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 0, 8, 4);
    header->addWidget(
        withWeight(styledLabel(AppText::of(locale, QStringLiteral(u"آخر المعاملات")), TextStyle::titleMedium,
                               card, QColor(), QStringLiteral("recentTitle")),
                   QFont::Bold),
        1);
    auto* all = new QPushButton(AppText::of(locale, QStringLiteral(u"عرض الكل")), card);
    all->setObjectName(QStringLiteral("viewAllEntriesButton"));
    all->setProperty("variant", QStringLiteral("text"));
    QObject::connect(all, &QPushButton::clicked, card,
                     [navigate] { navigate(QStringLiteral("/transactions")); });
    header->addWidget(all);
    layout->addLayout(header);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The line goes above each row but the first, so five entries get four dividers and none
        // trails after the last.
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setProperty("divider", true);
            auto* inset = new QHBoxLayout();
            inset->setContentsMargins(16, 0, 16, 0);
            inset->addWidget(divider);
            layout->addLayout(inset);
        }
        layout->addWidget(transactionRow(entries[i], currency, now, int(i), card, locale));
    }
    return card;
}

} // namespace tamvoria
