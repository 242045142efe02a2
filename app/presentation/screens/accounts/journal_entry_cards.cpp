// Painting the journal entry cards and the list that holds them.
#include "presentation/screens/accounts/journal_entry_cards.h"

#include "core/localization/stored_texts.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/theme_colors.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/screens/accounts/journal_entry_display.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/elided_label.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tamvoria {

namespace journal_entry_cards_detail {

// Draws journal entries as cards directly with the painter, without a widget per row: a status
// avatar at the leading end, a status badge at the trailing end and two or three lines of text
// between them. newEntryCardModel() makes the model with its texts for screen readers and
// tooltips, and entryCardList() puts it in a view and installs the delegate. The delegate takes
// whole entries from the model by row, so view and delegate must be given the same model.
constexpr int kPadding = 12; // inside the card, all round
constexpr int kAvatar = 40;
constexpr int kAvatarIcon = 22;
constexpr int kSpacing = 12; // between the avatar, the texts and the badge
constexpr int kLineGap = 2;

QFont titleFont() {
    return AppFonts::font(TextStyle::titleSmall);
}
QFont descriptionFont() {
    return AppFonts::font(TextStyle::bodyMedium);
}
QFont dateFont() {
    return AppFonts::font(TextStyle::bodySmall);
}
// paint() measures the badge and draws its label with this same font; a difference between the two
// would make the label overflow or float in its pill.
QFont badgeFont() {
    QFont f = AppFonts::font(TextStyle::labelMedium);
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    return f;
}

// A rectangle of `size` at the leading or trailing end of `within`, centred up and down.
QRect atEnd(const QRect& within, QSize size, bool leading, Qt::LayoutDirection dir) {
    // The left end is used for leading in a left-to-right layout and for trailing in a
    // right-to-left one. Right-to-left with leading compares false with true, so the rectangle
    // goes to the right.
    const bool left = (dir == Qt::LeftToRight) == leading;
    const int top = within.center().y() - size.height() / 2;
    // QRect::right() is the last pixel inside, hence the + 1: in a range from 0 to 99, a width of
    // 40 starts at 60 and ends at 99.
    return left ? QRect(QPoint(within.left(), top), size)
                : QRect(QPoint(within.right() - size.width() + 1, top), size);
}

class EntryCardDelegate final : public QStyledItemDelegate {
  public:
    EntryCardDelegate(const EntryCardModel* model, const QLocale& locale, QObject* parent)
        : QStyledItemDelegate(parent), _model(model), _locale(locale) {}

    // One height for every card (the view takes the first card's for all):
    // room for the three lines, whether or not a card has a description.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Three lines have two gaps between them. With line heights of 20, 20 and 16 that makes
        // 60, more than the avatar's 40, so the card takes 60 plus 24 of padding plus the gap
        // between cards.
        const int lines = QFontMetrics(titleFont()).height() + QFontMetrics(descriptionFont()).height() +
                          QFontMetrics(dateFont()).height() + 2 * kLineGap;
        return QSize(0, std::max(lines, kAvatar) + 2 * kPadding + CardListDelegate::kGap);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // rowAt() is reached only for a row the model still has.
        if (!index.isValid() || index.row() >= _model->size())
            return;
        const Transaction& entry = _model->rowAt(index.row());
        const EntryStatusLook look = entryStatusLook(entry.status, _locale);
        const QColor ink = readableColor(look.color);
        const QColor tint = tintOf(look.color, 0.2);
        const QColor text = option.palette.color(QPalette::Text);
        const Qt::LayoutDirection dir = option.direction;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRect area = paintCardFrame(p, option).toRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);

        const QRect avatar = atEnd(area, QSize(kAvatar, kAvatar), true, dir);
        // This also covers the badge: its background is drawn before the pen is set again, so
        // neither shape gets an outline.
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawEllipse(avatar);
        // (40 - 22) / 2 leaves 9 pixels on each side of the icon.
        const int inset = (kAvatar - kAvatarIcon) / 2;
        p->drawPixmap(avatar.adjusted(inset, inset, -inset, -inset),
                      AppIcons::pixmap(look.icon, kAvatarIcon, ink, p->device()->devicePixelRatioF()));

        const QFontMetrics badgeMetrics(badgeFont());
        // The badge grows with its label, with 10 pixels on each side and 2 above and below.
        const QRect badge = atEnd(
            area, QSize(badgeMetrics.horizontalAdvance(look.label) + 20, badgeMetrics.height() + 4), false, dir);
        p->setBrush(tint);
        p->drawRoundedRect(QRectF(badge), 10, 10);
        p->setPen(ink);
        p->setFont(badgeFont());
        p->drawText(badge, Qt::AlignCenter, look.label);

        const int lead = kAvatar + kSpacing, trail = badge.width() + kSpacing;
        // Cuts the avatar and the badge off the text area on the sides where they were drawn. The
        // avatar side loses 52 pixels, on the left in a left-to-right layout and on the right
        // otherwise; a longer badge leaves less room for the texts.
        area = dir == Qt::LeftToRight ? area.adjusted(lead, 0, -trail, 0) : area.adjusted(trail, 0, -lead, 0);
        const bool described = entry.description && !entry.description->isEmpty();
        const QFontMetrics titleMetrics(titleFont()), descriptionMetrics(descriptionFont()),
            dateMetrics(dateFont());
        // Counts only the lines that will be drawn, so a card without a description centres its
        // two lines within the common height. With heights of 20 and 16 that is 38 pixels.
        const int height = titleMetrics.height() + dateMetrics.height() + kLineGap +
                           (described ? descriptionMetrics.height() + kLineGap : 0);
        int top = area.center().y() - height / 2;
        // Leading by the layout, whatever the text's own direction.
        const int align = int(Qt::AlignAbsolute | Qt::AlignVCenter |
                              (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        // Draws one line at the current top and moves it down for the next, so the order of the
        // calls is the order on the card.
        const auto line = [&](const QFont& font, const QColor& color, const QString& shown) {
            const int h = QFontMetrics(font).height();
            p->setFont(font);
            p->setPen(color);
            p->drawText(QRect(area.left(), top, area.width(), h), align, shown);
            top += h + kLineGap;
        };
        line(titleFont(), text, titleMetrics.elidedText(entryTitle(entry, _locale), Qt::ElideRight, area.width()));
        if (described)
            // Isolated, so an Arabic description reads the same on an English screen.
            line(descriptionFont(), text,
                 QChar(0x2068) +
                     elidedWithWholeCodes(storedText(_locale, *entry.description), descriptionMetrics, area.width()) +
                     QChar(0x2069));
        line(dateFont(), withOpacity(text, 0.6), entryDate(entry.transactionDate));
        p->restore();
    }

  private:
    const EntryCardModel* _model;
    QLocale _locale;
};

} // namespace journal_entry_cards_detail

EntryCardModel* newEntryCardModel(const QLocale& locale, QObject* parent) {
    return new EntryCardModel([](const Transaction& entry) { return entry.id; },
                              {{QString(),
                                [locale](const Transaction& entry, int role) -> QVariant {
                                    // The delegate does not use these roles; they give the row a
                                    // text for assistive tools and other users of the model.
                                    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                                        return entryTitle(entry, locale);
                                    // The painted description may be cut, and the tooltip shows it
                                    // whole.
                                    if (role == Qt::ToolTipRole && entry.description)
                                        return storedText(locale, *entry.description);
                                    return {};
                                }}},
                              parent);
}

QListView* entryCardList(EntryCardModel* model, const QLocale& locale, const QString& objectName,
                         std::function<void(const Transaction& entry)> onOpen, int bottomRoom) {
    QListView* list = cardListView(
        model, objectName,
        [model, onOpen = std::move(onOpen)](int row) {
            // A row the model no longer has is ignored. onOpen is called without a check, so it
            // must not be empty.
            if (row < model->size())
                onOpen(model->rowAt(row));
        },
        nullptr, bottomRoom);
    // setItemDelegate() does not delete the delegate it replaces, so the old one is remembered
    // here and deleted after the switch, when the view no longer points to it. The new one belongs
    // to the list.
    QAbstractItemDelegate* shared = list->itemDelegate();
    list->setItemDelegate(new journal_entry_cards_detail::EntryCardDelegate(model, locale, list));
    delete shared;
    return list;
}

} // namespace tamvoria
