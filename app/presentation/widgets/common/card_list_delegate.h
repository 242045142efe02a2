// CardListDelegate: draws each row of a list view as a card: at the leading
// side a round avatar with a letter or an icon in a colour, then a bold title
// with a muted subtitle under it (pills may follow the title), and at the
// trailing side a bold text with an optional small coloured note under it, or
// an outlined chip. What a card
// shows comes from the model's roles below, so a list of many rows stays one
// view over one model. Hover and the keyboard's current row are shown.
#pragma once

#include "core/widgets/pill_painter.h"

#include <QStyledItemDelegate>

#include <functional>

class QListView;

namespace tamvoria {

namespace card_roles {
inline constexpr int title = Qt::DisplayRole;
inline constexpr int subtitle = Qt::UserRole + 200;
inline constexpr int avatarText = Qt::UserRole + 201; // QString: a letter in a tinted circle
inline constexpr int icon = Qt::UserRole + 202;       // int: an AppIcon code point
inline constexpr int iconColor = Qt::UserRole + 203;  // QColor
inline constexpr int trailing = Qt::UserRole + 204;   // QString, bold
inline constexpr int trailingNote = Qt::UserRole + 205;
inline constexpr int trailingNoteColor = Qt::UserRole + 206; // QColor
inline constexpr int chip = Qt::UserRole + 207;              // QString, outlined in chipColor
inline constexpr int chipColor = Qt::UserRole + 208;
inline constexpr int tags = Qt::UserRole + 209; // QList<Pill>: pills after the title (a status, a tag)
// bool: the title is what names the row (an invoice's number) and reads whole;
// the pills, then the trailing note, give way to it.
inline constexpr int wholeTitle = Qt::UserRole + 210;
} // namespace card_roles

class CardListDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit CardListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kCardHeight = 72;
    static constexpr int kGap = 8;
};

// The rounded card of a row, in the row's rectangle less the gap between
// cards, with the pointer's hover and the keyboard's current row shown;
// answers the card's rectangle. For delegates that draw a card of their own.
QRectF paintCardFrame(QPainter* painter, const QStyleOptionViewItem& option);

// A list view of cards over `model` (which stays the caller's): one card per
// row, drawn by CardListDelegate, 16 px in from the sides; a click or Enter
// on a card calls onOpen with its row. bottomRoom keeps a band free under the
// list (for a floating button over it).
QListView* cardListView(QAbstractItemModel* model, const QString& objectName,
                        std::function<void(int row)> onOpen, QWidget* parent, int bottomRoom = 0);

} // namespace tamvoria

Q_DECLARE_METATYPE(tamvoria::Pill)
