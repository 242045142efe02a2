// Painting of the narrow contacts list's rows.
#include "presentation/screens/contacts/contact_list_delegate.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "repositories/contact_repository.h"

#include <QPainter>
#include <QPainterPath>

namespace tamvoria {

namespace {

// Paints one contact row directly with the view's painter. paint fetches the contact through the
// _rowAt callback, places the avatar and the type chip at opposite ends, and gives the texts the
// width left between them, so the chip must be measured before the texts. The option's direction
// mirrors the whole row. netLine works out the balance line on its own, without a painter, from
// the currency the caller passes. A row keeps its height whether it has one text line or three.
constexpr int kContactRowHeight = 84;
constexpr int kContactAvatar = 40;

} // namespace

ContactListDelegate::ContactListDelegate(RowAt rowAt, Currency currency, const QLocale& locale, QObject* parent)
    : QStyledItemDelegate(parent), _rowAt(std::move(rowAt)), _currency(std::move(currency)), _locale(locale) {}

std::optional<ContactListDelegate::NetLine> ContactListDelegate::netLine(const ContactWithBalance& row,
                                                                         const QString& currency,
                                                                         const QLocale& locale) {
    // With 500 receivable and 300 payable the net is 200 and the contact owes us; with the two
    // swapped it is -200 and we owe the contact.
    const double net = row.receivableBalance - row.payableBalance;
    // None until the company's currency is known (an empty code).
    if (net == 0.0 || currency.isEmpty())
        return std::nullopt;
    const bool owesUs = net > 0;
    const QString label = AppText::of(locale, owesUs ? QStringLiteral("عليه:") : QStringLiteral("له:"));
    // The label already tells the direction, so the amount is printed without its minus sign.
    return NetLine{label + u' ' + moneyOnScreen(locale, currency, owesUs ? net : -net), owesUs};
}

// Of the 84 pixels, paint takes 4 above and below for the gap between cards and 12 more for
// padding, which leaves 52 for the avatar of 40 and the texts.
QSize ContactListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kContactRowHeight};
}

void ContactListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const ContactWithBalance* row = _rowAt(index);
    // Returns before painter->save(), so save and restore stay paired.
    if (!row)
        return;
    const ThemeColors& colors = AppTheme::current().colors;
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(12, 4, -12, -4);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), 12, 12);
    painter->fillPath(path, (option.state & QStyle::State_MouseOver) ? colors.primaryContainer : colors.card);
    painter->setPen(colors.divider);
    painter->drawPath(path);

    ContactTypeLook look = contactTypeLook(row->contact.contactType);
    look.text = AppText::of(_locale, look.text);
    const int pad = 12;
    const QRect inner = card.adjusted(pad, pad, -pad, -pad);
    // Avatar at the reading start.
    const QRect avatar(rtl ? inner.right() - kContactAvatar + 1 : inner.left(),
                       inner.center().y() - kContactAvatar / 2, kContactAvatar, kContactAvatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tinted(look.avatarColor, 0.2));
    painter->drawEllipse(avatar);
    // 9 pixels off each side of 40 leave 22, the size asked of the pixmap.
    painter->drawPixmap(avatar.adjusted(9, 9, -9, -9), AppIcons::pixmap(look.avatarIcon, 22, look.avatarColor));

    // The chip at the reading end.
    QFont chipFont = AppFonts::font(TextStyle::labelMedium);
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Bold);
    // Measured with the same bold 12-pixel font that draws it; the extra 16 gives 8 pixels on each
    // side of the text.
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(look.text) + 16;
    const QRect chip(rtl ? inner.left() : inner.right() - chipWidth + 1, inner.center().y() - 11, chipWidth, 22);
    QPainterPath chipPath;
    chipPath.addRoundedRect(QRectF(chip), 10, 10);
    painter->fillPath(chipPath, tinted(look.color, 0.2));
    painter->setFont(chipFont);
    painter->setPen(look.color);
    painter->drawText(chip, Qt::AlignCenter, look.text);

    // Texts between them.
    QRect text = inner;
    // From right to left the chip is on the left and the avatar on the right, so the two edges
    // swap their neighbours. Each side keeps a gap of 12.
    if (rtl)
        text.setLeft(chip.right() + 12), text.setRight(avatar.left() - 12);
    else
        text.setLeft(avatar.right() + 12), text.setRight(chip.left() - 12);
    // Left and right are already chosen by direction here; without AlignAbsolute Qt would mirror
    // them again for a right-to-left painter.
    const Qt::Alignment align = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    std::vector<std::tuple<QString, QFont, QColor>> lines;
    QFont title = AppFonts::font(TextStyle::titleMedium);
    lines.emplace_back(row->contact.name, title, colors.onSurface);
    // A phone of spaces only counts as missing and lets the mobile stand in. With neither, the
    // line is left out and takes no height.
    const auto phone = givenText(row->contact.phone) ? row->contact.phone : givenText(row->contact.mobile);
    if (phone)
        lines.emplace_back(*phone, AppFonts::font(TextStyle::bodySmall), colors.mutedText);
    // The currency is asked for at each paint, so one that becomes known later shows at the next
    // repaint.
    if (const auto net = netLine(*row, _currency(), _locale)) {
        QFont f = AppFonts::font(TextStyle::bodySmall);
        f.setWeight(QFont::Medium);
        lines.emplace_back(net->text, f, net->owesUs ? contact_colors::green() : contact_colors::red());
    }
    // The heights are summed first so the block can be centred: lines of 22, 16 and 16 make 54,
    // and the first starts 27 above the centre. A row with fewer lines stays centred too.
    int total = 0;
    for (const auto& [t, f, c] : lines)
        total += QFontMetrics(f).height();
    int y = text.center().y() - total / 2;
    for (const auto& [t, f, c] : lines) {
        const int h = QFontMetrics(f).height();
        painter->setFont(f);
        painter->setPen(c);
        // A long name is cut with an ellipsis instead of running under the chip.
        const QString shown = QFontMetrics(f).elidedText(t, Qt::ElideRight, text.width());
        painter->drawText(QRect(text.left(), y, text.width(), h), align, shown);
        y += h;
    }
    painter->restore();
}

} // namespace tamvoria
