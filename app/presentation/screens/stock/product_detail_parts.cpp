// The product detail's rows, tiles, cards and account links.
#include "presentation/screens/stock/product_detail_parts.h"

#include "core/localization/app_text.h"
#include "core/theme/theme_colors.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/ledger_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_detail_parts_detail {

// Builds the pieces that the product detail layouts are assembled from. Both row builders go
// through one shared line builder, so they have the same order of icon, label, stretch and value;
// the tile then recolours the label, which it finds by position. The card hands its inner layout
// back through a pointer so that the caller can add rows. The account row is the stateful piece:
// it keeps a provider subscription and a single end widget, which is swapped as the account's
// state arrives.
QWidget* infoLine(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                  const QColor& labelColor, const InfoValueStyle& style, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(iconLabel(icon, 18, mutedTextColor(row), row));
    QLabel* caption = styledLabel(label, TextStyle::bodyMedium, row, labelColor);
    // The caption stays on one line; the stretch after it takes the free width and pushes the
    // value to the far end.
    caption->setWordWrap(false);
    layout->addWidget(caption);
    layout->addStretch(1);
    // The value label is named after the row, so "phonePrice" gives "phonePriceValue" and the
    // figure can be found apart from its row.
    QLabel* shown =
        styledLabel(value, TextStyle::bodyMedium, row, style.color, objectName + QStringLiteral("Value"));
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    QFont f = shown->font();
    f.setWeight(style.bold ? QFont::Bold : QFont::Medium);
    shown->setFont(f);
    layout->addWidget(shown, 0);
    return row;
}

} // namespace product_detail_parts_detail

QWidget* detailInfoRow(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                       std::optional<InfoValueStyle> style, QWidget* parent) {
    // A missing style becomes a default one: an unset colour, and bold off, which the line builder
    // turns into medium weight.
    return product_detail_parts_detail::infoLine(icon, label, value, objectName, QColor(),
                                                 style.value_or(InfoValueStyle{}), parent);
}

QWidget* detailInfoTile(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                        QWidget* parent) {
    // The caption is found below as the second label of the row, which relies on the icon, caption
    // and value being created in that order. A label added before the caption would turn grey in
    // its place; with no second label the recolouring is skipped.
    auto* row = product_detail_parts_detail::infoLine(icon, label, value, objectName, QColor(),
                                                      InfoValueStyle{}, parent);
    // The tile's label is grey.
    if (auto* caption = row->findChildren<QLabel*>().value(1))
        setTextColor(caption, mutedTextColor(row));
    return row;
}

// The heading, if any, is already in the layout handed back, so the caller's rows land below it.
// The rows pointer is written without a check and must not be null.
QFrame* detailCard(const QString& title, QVBoxLayout** rows, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    if (!title.isEmpty()) {
        QLabel* heading = styledLabel(title, TextStyle::titleMedium, card);
        QFont f = heading->font();
        f.setWeight(QFont::Bold);
        heading->setFont(f);
        layout->addWidget(heading);
    }
    *rows = layout;
    return card;
}

AccountLinkRow::AccountLinkRow(ProviderContainer& container, const QLocale& locale, const QString& label,
                               const std::optional<QString>& accountId,
                               std::function<void(const QString&)> open, const QString& objectName,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(styledLabel(label, TextStyle::bodyMedium, this));
    layout->addStretch(1);
    // Deletes the old end before adding the new one, so the row shows one at a time; a deleted
    // widget also leaves the layout. The first call deletes a null pointer, which does nothing.
    // The layout pointer is captured by value because copies of this lambda outlive the
    // constructor.
    const auto setEnd = [this, layout](QWidget* end) {
        delete _end;
        _end = end;
        layout->addWidget(end);
    };
    // An unset and an empty id are treated alike: the row returns before subscribing, so its text
    // stays as it is.
    if (!accountId || accountId->isEmpty()) {
        QLabel* none = styledLabel(AppText::of(locale, QStringLiteral("غير محدد")), TextStyle::bodyMedium,
                                   this, withOpacity(mutedTextColor(this), 0.7));
        setEnd(none);
        return;
    }
    setEnd(new BusySpinner(16, QColor(), this));
    const QString id = *accountId;
    // The subscription is a member because its callback uses this row and the link must keep
    // following the account after construction.
    _subscription = std::make_unique<ProviderSubscription>(container.listen(
        accountProvider(id),
        [this, id, setEnd, open, locale](const AsyncValue<std::optional<Account>>& value) {
            // While neither a value nor an error is there, the current end, at first the spinner,
            // stays.
            if (!value.hasValue() && !value.hasError())
                return;
            // An error wins even when a value is also present, and leaves the bare id as plain
            // text, not a link.
            if (value.hasError()) {
                setEnd(styledLabel(id, TextStyle::bodyMedium, this));
                return;
            }
            const std::optional<Account>& account = value.value();
            // The id stands in both for an account that was not found and for one whose display
            // name is empty; either still becomes a link when it can be opened.
            QString text = account ? accountDisplayName(*account, locale) : QString();
            if (text.isEmpty())
                text = id;
            // Without a way to open the account (a role that may not), the name alone.
            if (!open) {
                setEnd(styledLabel(text, TextStyle::bodyMedium, this));
                return;
            }
            auto* link = new QPushButton(text, this);
            link->setObjectName(QStringLiteral("accountLink"));
            link->setProperty("variant", QStringLiteral("text"));
            link->setCursor(Qt::PointingHandCursor);
            // The click passes the account id, not the text shown, and holds its own copies of the
            // id and the callback.
            connect(link, &QPushButton::clicked, this, [open, id] { open(id); });
            setEnd(link);
        },
        true));
}

QString AccountLinkRow::shownText() const {
    // The end widget's type is the row's state: a button is a link, a label is plain text, and
    // anything else gives an empty string.
    if (auto* b = qobject_cast<QPushButton*>(_end))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(_end))
        return l->text();
    return QString();
}

bool AccountLinkRow::isLink() const {
    return qobject_cast<QPushButton*>(_end) != nullptr;
}

} // namespace tamvoria
