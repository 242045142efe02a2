// Painting of the debt cards.
#include "presentation/screens/contacts/debt_card_delegate.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/widgets/common/app_dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tamvoria {

namespace {

// Draws one debt as a card and turns clicks on it into signals. Size requests, painting and mouse
// events arrive separately, each with an index that _rowAt turns into a row; without a row nothing
// is painted and a click is ignored. Painting and hit testing share paymentButtonRect, and
// showsPayment decides for size, drawing and clicks alike, so the button is clickable exactly
// where it is drawn. The content hangs from the top of the card at fixed offsets, while the button
// is placed upwards from its bottom.
constexpr int kCardHeight = 132;
// Extra height for a card with the button. An item 168 high starting at y 0 has its card from 6 to
// 161, so the button's top is 161 - 36 + 2 = 127, clear of the dates, which end at 103.
constexpr int kButtonRow = 36;
constexpr int kSide = 12;

QRect cardRect(const QRect& item) {
    // The item's own edge stays unpainted: 6 pixels above and below each card put at least 12
    // between neighbours.
    return item.adjusted(kSide, 6, -kSide, -6);
}

void drawChip(QPainter* p, const QRect& r, const QString& text, const QColor& color, const QFont& font) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    p->fillPath(path, tinted(color, 0.12));
    p->setPen(QPen(color, 1));
    p->drawPath(path);
    p->setFont(font);
    p->drawText(r, Qt::AlignCenter, text);
}

} // namespace

// The callbacks are kept and called later, while painting and handling clicks, so whatever they
// capture has to outlive the delegate.
DebtCardDelegate::DebtCardDelegate(RowAt rowAt, Now now, MayWrite mayWrite, QObject* parent,
                                   const QLocale& locale)
    : QStyledItemDelegate(parent), _rowAt(std::move(rowAt)), _now(std::move(now)),
      _mayWrite(std::move(mayWrite)), _locale(locale) {}

bool DebtCardDelegate::offersPayment(const Debt& debt) {
    return debt.status == u"open" || debt.status == u"partial";
}

bool DebtCardDelegate::isOverdue(const Debt& debt, const QDateTime& now) {
    // The comparison is strict: a debt due exactly at `now` is not overdue yet.
    return debt.dueDate && *debt.dueDate < now && debt.status != u"paid";
}

QString DebtCardDelegate::avatarLetter(const std::optional<Contact>& contact) {
    if (!contact || contact->name.isEmpty())
        return QStringLiteral("?");
    return contact->name.left(1).toUpper();
}

bool DebtCardDelegate::isInsuranceClaim(const Debt& debt) {
    // Recognised by a phrase inside the stored description. The literal stays out of AppText
    // because it has to match saved text, whatever language the card is shown in.
    return debt.description && debt.description->contains(QStringLiteral("مطالبة تأمين"));
}

// An Arabic line keeps its own order inside an English card; an English one needs no isolating.
static QString cardDateLine(const QString& label, const QDateTime& date, const QLocale& locale) {
    if (languageCode(locale) == QStringLiteral("en"))
        return AppText::of(locale, label) + contactDateText(date);
    // The date gets a left-to-right isolate of its own inside the right-to-left line, so the
    // Arabic around it cannot reorder its parts.
    return rtlIsolated(label + ltrIsolated(contactDateText(date)));
}

QString DebtCardDelegate::debtDateLine(const Debt& debt, const QLocale& locale) {
    return cardDateLine(QStringLiteral("التاريخ: "), debt.debtDate, locale);
}

QString DebtCardDelegate::dueDateLine(const Debt& debt, const QLocale& locale) {
    return debt.dueDate ? cardDateLine(QStringLiteral("الاستحقاق: "), *debt.dueDate, locale) : QString();
}

QSize DebtCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const DebtListRow* row = _rowAt(index);
    // The height follows both the debt's status and the user's right to write: 168 with the
    // button, 132 without it or without a row.
    const bool button = row && showsPayment(row->debt);
    return {option.rect.width(), kCardHeight + (button ? kButtonRow : 0)};
}

QRect DebtCardDelegate::paymentButtonRect(const QRect& rect, Qt::LayoutDirection direction) {
    const QRect card = cardRect(rect);
    const int width = 120;
    const int top = card.bottom() - kButtonRow + 2;
    // The button sits at the end side of the card. For an item 400 wide at x 0 the card spans 12
    // to 387, so the button starts at 387 - 8 - 120 = 259 left to right, and at 12 + 8 = 20 right
    // to left.
    return direction == Qt::RightToLeft ? QRect(card.left() + 8, top, width, kButtonRow - 8)
                                        : QRect(card.right() - 8 - width, top, width, kButtonRow - 8);
}

bool DebtCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const DebtListRow* row = _rowAt(index);
    if (!row)
        return false;
    // The signals carry a copy because a slot may reload the list, which could leave the pointer
    // from _rowAt dangling.
    const DebtListRow copy = *row;
    if (showsPayment(copy.debt) && paymentButtonRect(option.rect, option.direction).contains(mouse->position().toPoint()))
        emit paymentRequested(copy);
    else
        emit detailsRequested(copy);
    return true;
}

void DebtCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const DebtListRow* row = _rowAt(index);
    if (!row)
        return;
    const Debt& d = row->debt;
    const ThemeColors& colors = AppTheme::current().colors;
    const bool rtl = option.direction == Qt::RightToLeft;
    const bool receivable = d.debtType == u"receivable";
    const bool paid = d.status == u"paid";
    const QColor side = receivable ? contact_colors::green() : contact_colors::red();
    // The painter is shared with the other items of the view, so pen, brush, font and render hint
    // are put back by the restore at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), 12, 12);
    p->fillPath(path, (option.state & QStyle::State_MouseOver) ? colors.primaryContainer : colors.card);
    p->setPen(colors.divider);
    p->drawPath(path);

    const QRect inner = card.adjusted(12, 12, -12, -12);
    // QRect::right() is left + width - 1, hence the + 1 when a box is placed against the right
    // edge.
    const auto startX = [&](int width) { return rtl ? inner.right() - width + 1 : inner.left(); };
    const auto endX = [&](int width) { return rtl ? inner.left() : inner.right() - width + 1; };
    // AlignAbsolute keeps Qt from mirroring left and right again in a right-to-left layout; the
    // side is already chosen here.
    const Qt::Alignment startAlign = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment endAlign = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight);

    // Avatar.
    const QRect avatar(startX(40), inner.top(), 40, 40);
    p->setPen(Qt::NoPen);
    p->setBrush(tinted(side, 0.15));
    p->drawEllipse(avatar);
    QFont letter = AppFonts::font(TextStyle::titleMedium);
    letter.setWeight(QFont::Bold);
    p->setFont(letter);
    p->setPen(side);
    p->drawText(avatar, Qt::AlignCenter, avatarLetter(row->contact));

    // Amount and status at the end.
    QFont amountFont = AppFonts::font(TextStyle::titleMedium);
    amountFont.setWeight(QFont::Bold);
    amountFont.setStrikeOut(paid);
    const QString amount = moneyOnScreen(_locale, d.currency, d.remainingAmount);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 4;
    p->setFont(amountFont);
    p->setPen(paid ? colors.mutedText : side);
    p->drawText(QRect(endX(amountWidth), inner.top(), amountWidth, 24), endAlign, amount);
    DebtStatusLook status = debtStatusLook(d.status);
    // The label is translated before it is measured, since the chip's width comes from the text
    // shown.
    status.text = AppText::of(_locale, status.text);
    QFont chipFont = AppFonts::font(TextStyle::labelSmall);
    chipFont.setWeight(QFont::DemiBold);
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(status.text) + 18;
    drawChip(p, QRect(endX(chipWidth), inner.top() + 28, chipWidth, 20), status.text, status.color, chipFont);

    // Name, badge and description between them.
    const int textStart = 52;
    // What is left between the avatar (40 plus a gap of 12) and the wider of amount and chip. With
    // an inner width of 352, an amount of 90 and a chip of 70 it is 352 - 52 - 90 - 12 = 198.
    const int textWidth = inner.width() - textStart - std::max(amountWidth, chipWidth) - 12;
    QRect textBox(rtl ? inner.right() - textStart - textWidth + 1 : inner.left() + textStart, inner.top(), textWidth, 22);
    QFont nameFont = AppFonts::font(TextStyle::titleSmall);
    nameFont.setWeight(QFont::Bold);
    const QString name =
        row->contact ? row->contact->name : AppText::of(_locale, QStringLiteral("غير معروف"));
    const bool claim = isInsuranceClaim(d);
    QFont badgeFont = AppFonts::font(TextStyle::labelSmall);
    const QString badge = AppText::of(_locale, QStringLiteral("تأمين"));
    const int badgeWidth = claim ? QFontMetrics(badgeFont).horizontalAdvance(badge) + 14 : 0;
    // The name gives way to the badge: it is shortened first by the badge's width and the gap, and
    // the badge then follows the shortened name.
    const QString shownName = QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, textWidth - badgeWidth - 6);
    p->setFont(nameFont);
    p->setPen(colors.onSurface);
    p->drawText(textBox, startAlign, shownName);
    if (claim) {
        const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(shownName);
        const int x = rtl ? textBox.right() - nameWidth - 6 - badgeWidth : textBox.left() + nameWidth + 6;
        drawChip(p, QRect(x, textBox.top() + 2, badgeWidth, 18), badge, contact_colors::blue(), badgeFont);
    }
    if (d.description && !d.description->isEmpty()) {
        QFont small = AppFonts::font(TextStyle::bodySmall);
        p->setFont(small);
        p->setPen(colors.mutedText);
        p->drawText(textBox.translated(0, 24), startAlign,
                    QFontMetrics(small).elidedText(*d.description, Qt::ElideRight, textWidth));
    }

    // Divider and dates.
    const int dividerY = inner.top() + 58;
    p->fillRect(QRect(inner.left(), dividerY, inner.width(), 1), colors.divider);
    QFont dateFont = AppFonts::font(TextStyle::bodySmall);
    p->setFont(dateFont);
    p->setPen(colors.mutedText);
    const QRect dates(inner.left(), dividerY + 8, inner.width(), 20);
    p->drawText(dates, startAlign, debtDateLine(d, _locale));
    if (d.dueDate) {
        // The clock is asked during painting, so a card whose due date has just passed turns red
        // at its next repaint.
        p->setPen(isOverdue(d, _now()) ? contact_colors::red() : colors.mutedText);
        p->drawText(dates, endAlign, dueDateLine(d, _locale));
    }
    if (showsPayment(d)) {
        // Takes the whole item rect, not `card`, because paymentButtonRect applies the card
        // margins itself.
        const QRect button = paymentButtonRect(option.rect, option.direction);
        QFont buttonFont = AppFonts::font(TextStyle::labelLarge);
        buttonFont.setWeight(QFont::DemiBold);
        p->setFont(buttonFont);
        p->setPen(colors.primaryText);
        p->drawText(button, Qt::AlignCenter, AppText::of(_locale, QStringLiteral("تسجيل سداد")));
    }
    p->restore();
}

} // namespace tamvoria
