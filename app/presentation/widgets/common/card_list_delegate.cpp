// Drawing one card of a card list.
#include "presentation/widgets/common/card_list_delegate.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace tamvoria {

namespace {

// Paints list rows as rounded cards and builds the list view that shows them. The delegate's paint
// draws the frame through paintCardFrame, takes the avatar or icon off the leading side and the
// chip or bold text off the trailing side, then shares what is left between title, pills and
// subtitle. Each step narrows the same area rectangle, so their order decides who gets room first.
// cardListView joins model, view and delegate, and sends clicks and the Enter keys to one
// callback.
constexpr int kAvatar = 40;
constexpr int kPadding = 16;
constexpr int kPillGap = 6;

// A rectangle of `width` at the leading or trailing edge of `within`.
QRect edge(const QRect& within, int width, bool leading, Qt::LayoutDirection dir) {
    // Leading means left in left-to-right and right in right-to-left. QRect's right() is the last
    // pixel inside, hence the + 1 below: in a rectangle from 0 with width 100, a right-hand slot
    // of 40 starts at 99 - 40 + 1 = 60.
    const bool left = (dir == Qt::LeftToRight) == leading;
    return left ? QRect(within.left(), within.top(), width, within.height())
                : QRect(within.right() - width + 1, within.top(), width, within.height());
}

// An event filter that is a child of the view it watches, so it goes when the view goes and can
// keep a plain pointer to it.
class CardListKeys final : public QObject {
  public:
    CardListKeys(QListView* view, std::function<void(int)> onOpen)
        : QObject(view), _view(view), _onOpen(std::move(onOpen)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && _view->currentIndex().isValid()) {
                if (_onOpen)
                    _onOpen(_view->currentIndex().row());
                // Consumed even without a callback, so the view does not handle the same key press
                // as well. With no current row the key passes on as usual.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QListView* _view;
    std::function<void(int)> _onOpen;
};

// A list view whose viewport keeps a margin around the cards and a band under them.
class CardListView final : public QListView {
  public:
    CardListView(QWidget* parent, int bottomRoom) : QListView(parent) {
        // setViewportMargins is protected in Qt, so it takes a subclass to call it.
        setViewportMargins(16, 8, 16, 8 + bottomRoom);
    }
};

} // namespace

QRectF paintCardFrame(QPainter* painter, const QStyleOptionViewItem& option) {
    const ThemeColors& colors = AppTheme::current().colors;
    const double gap = CardListDelegate::kGap / 2.0;
    // Half the gap goes above the card and half below, so two neighbours stand a full gap apart.
    // The extra half pixel puts a 1 px outline on pixel centres, where it draws sharp: a row 80
    // high gives a rectangle 80 - 9 = 71 high, and the pen fills out the 72.
    const QRectF card = QRectF(option.rect).adjusted(0.5, gap + 0.5, -0.5, -gap - 0.5);
    QColor fill = colors.card;
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        // The primary colour at 6 % over the card.
        const double t = 0.06;
        // Mixed channel by channel into an opaque colour: a card channel of 1.0 with a primary
        // channel of 0.0 gives 0.94.
        fill = QColor::fromRgbF(float(fill.redF() * (1 - t) + colors.primary.redF() * t),
                                float(fill.greenF() * (1 - t) + colors.primary.greenF() * t),
                                float(fill.blueF() * (1 - t) + colors.primary.blueF() * t));
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The focus outline takes the place of the theme's border; an invalid border colour means no
    // outline at all.
    painter->setPen(option.state.testFlag(QStyle::State_HasFocus)
                        ? QPen(colors.primary, 2)
                        : (colors.cardBorder.isValid() ? QPen(colors.cardBorder, 1) : QPen(Qt::NoPen)));
    painter->setBrush(fill);
    painter->drawRoundedRect(card, 12, 12);
    painter->restore();
    return card;
}

CardListDelegate::CardListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// No width of its own: the view caches the first card's size for all, and a
// card as wide as the view was then is cut once a scroll bar narrows the
// view. The view gives every card its own width.
QSize CardListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The gap is part of the row's height; paintCardFrame takes it off again when drawing.
    return QSize(0, kCardHeight + kGap);
}

void CardListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ThemeColors& colors = AppTheme::current().colors;
    const QColor text = option.palette.color(QPalette::Text);
    const Qt::LayoutDirection dir = option.direction;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = paintCardFrame(painter, option);

    QRect area = card.toRect().adjusted(kPadding, 0, -kPadding, 0);
    // Leading: an avatar with a letter, or an icon.
    const QString avatar = index.data(card_roles::avatarText).toString();
    const QVariant iconCode = index.data(card_roles::icon);
    // The letter wins when a row has both a letter and an icon. With neither, no room is set aside
    // and the title starts at the padding.
    if (!avatar.isEmpty() || iconCode.isValid()) {
        const QRect slot = edge(area, kAvatar, true, dir);
        const QRect circle(slot.left(), slot.center().y() - kAvatar / 2, kAvatar, kAvatar);
        QColor tint = index.data(card_roles::iconColor).value<QColor>();
        if (!tint.isValid())
            tint = colors.primary;
        if (!avatar.isEmpty()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(withOpacity(tint, 0.15));
            painter->drawEllipse(circle);
            QFont f = AppFonts::font(TextStyle::titleMedium);
            f.setBold(true);
            painter->setFont(f);
            painter->setPen(tint);
            painter->drawText(circle, Qt::AlignCenter, avatar);
        } else {
            const QPixmap pm = AppIcons::pixmap(AppIcon(char16_t(iconCode.toInt())), 28, tint);
            painter->drawPixmap(QRect(circle.center().x() - 14, circle.center().y() - 14, 28, 28), pm);
        }
        area = dir == Qt::LeftToRight ? area.adjusted(kAvatar + 16, 0, 0, 0)
                                      : area.adjusted(0, 0, -kAvatar - 16, 0);
    }

    QFont titleFont = AppFonts::font(TextStyle::titleSmall);
    titleFont.setBold(true);
    const QString title = index.data(card_roles::title).toString();
    const bool wholeTitle = index.data(card_roles::wholeTitle).toBool();
    // Measured unshortened, because the trailing block below must know the title's full need
    // before it takes its width.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);

    // Trailing: a chip, or a bold text with a note under it.
    const QString chip = index.data(card_roles::chip).toString();
    const QString trailing = index.data(card_roles::trailing).toString();
    const QString note = index.data(card_roles::trailingNote).toString();
    int trailingWidth = 0;
    // A chip wins over a trailing text, and a note is drawn only along with a trailing text.
    if (!chip.isEmpty()) {
        QFont f = AppFonts::font(TextStyle::labelMedium);
        const QFontMetrics fm(f);
        // 12 px on each side of the chip's text.
        const int w = fm.horizontalAdvance(chip) + 24;
        const QRect slot = edge(area, w, false, dir);
        const QRectF pill(slot.left(), slot.center().y() - 15, w, 30);
        const QColor color = index.data(card_roles::chipColor).value<QColor>();
        painter->setPen(QPen(color.isValid() ? color : text, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setFont(f);
        painter->drawText(pill, Qt::AlignCenter, chip);
        trailingWidth = w;
    } else if (!trailing.isEmpty()) {
        QFont bold = AppFonts::font(TextStyle::titleSmall);
        bold.setBold(true);
        const QFont small = AppFonts::font(TextStyle::labelSmall);
        const int boldWidth = QFontMetrics(bold).horizontalAdvance(trailing) + 2;
        // Say the area is 300 wide, the bold text needs 60 and the note 120, so w is 120. A whole
        // title of 200 leaves 300 - 12 - 200 = 88: w becomes 88 and the note is elided to it. A
        // title of 250 leaves 38, and w stops at the bold text's 60.
        int w = std::max(boldWidth, note.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(note) + 2);
        // A title that must read whole takes the note's room, never the bold figure's.
        if (wholeTitle)
            w = std::max(boldWidth, std::min(w, area.width() - 12 - titleWidth));
        const QRect slot = edge(area, w, false, dir);
        const int h1 = QFontMetrics(bold).height();
        // Includes the 2 px between the lines, which is why the note is drawn with h2 - 2.
        const int h2 = note.isEmpty() ? 0 : QFontMetrics(small).height() + 2;
        const int top = slot.center().y() - (h1 + h2) / 2;
        const Qt::Alignment align = QStyle::visualAlignment(dir, Qt::AlignRight) | Qt::AlignVCenter;
        painter->setFont(bold);
        painter->setPen(text);
        painter->drawText(QRect(slot.left(), top, w, h1), int(align), trailing);
        if (!note.isEmpty()) {
            const QColor noteColor = index.data(card_roles::trailingNoteColor).value<QColor>();
            painter->setFont(small);
            painter->setPen(noteColor.isValid() ? noteColor : text);
            painter->drawText(QRect(slot.left(), top + h1 + 2, w, h2 - 2), int(align),
                              QFontMetrics(small).elidedText(note, Qt::ElideRight, w));
        }
        trailingWidth = w;
    }
    if (trailingWidth > 0)
        area = dir == Qt::LeftToRight ? area.adjusted(0, 0, -trailingWidth - 12, 0)
                                      : area.adjusted(trailingWidth + 12, 0, 0, 0);

    // Title and subtitle.
    const QFont subFont = AppFonts::font(TextStyle::bodySmall);
    const QString subtitle = index.data(card_roles::subtitle).toString();
    const int h1 = QFontMetrics(titleFont).height();
    // Zero without a subtitle, which centres the title alone in the card.
    const int h2 = subtitle.isEmpty() ? 0 : QFontMetrics(subFont).height() + 2;
    const int top = area.center().y() - (h1 + h2) / 2;
    const Qt::Alignment align = QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter;
    // Pills after the title: the title gives way first, down to a third of the
    // room, unless it reads whole; the pills then take what is left.
    const QList<Pill> pills = index.data(card_roles::tags).value<QList<Pill>>();
    // One gap is counted per pill, which covers the gap between the title and the first pill too.
    int pillsWidth = 0;
    for (const Pill& p : pills)
        pillsWidth += pillSize(p).width() + kPillGap;
    // In an area of 300, pills of 120 leave the title 180. Pills of 250 would leave it 50, so it
    // gets its third, 100, and the pills have to fit in the rest.
    const int titleRoom =
        pills.isEmpty() || wholeTitle ? area.width() : std::max(area.width() / 3, area.width() - pillsWidth);
    const QString shownTitle = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, titleRoom);
    painter->setFont(titleFont);
    painter->setPen(text);
    painter->drawText(QRect(area.left(), top, area.width(), h1), int(align), shownTitle);
    // The pills from the leading end of `line`; answers the width they took.
    const auto paintPills = [&](QRect line) {
        const int from = line.width();
        for (const Pill& p : pills) {
            // With 16 px or less left, the remaining pills are dropped.
            if (line.width() <= 16)
                break;
            const QRect drawn = paintPill(painter, line, p, dir);
            if (dir == Qt::LeftToRight)
                line.setLeft(drawn.right() + 1 + kPillGap);
            else
                line.setRight(drawn.left() - 1 - kPillGap);
        }
        // Counts the gap after the last pill as well, so a subtitle that follows does not touch
        // it.
        return from - line.width();
    };
    const int shownTitleWidth = QFontMetrics(titleFont).horizontalAdvance(shownTitle);
    // Measured from the title as shown, after any shortening. In right-to-left the title ends at
    // the right edge, so the free room begins at the area's left.
    const QRect besideTitle = dir == Qt::LeftToRight
                                  ? QRect(area.left() + shownTitleWidth + kPillGap, top,
                                          area.width() - shownTitleWidth - kPillGap, h1)
                                  : QRect(area.left(), top, area.width() - shownTitleWidth - kPillGap, h1);
    // A whole title with no room for its pills beside it: they lead the second line instead.
    const bool pillsUnder = wholeTitle && !subtitle.isEmpty() && besideTitle.width() < pillsWidth;
    // Meaningful only with a subtitle, since h2 is 0 without one; both pillsUnder and the drawing
    // below check for that.
    QRect subtitleArea(area.left(), top + h1 + 2, area.width(), h2 - 2);
    if (!pillsUnder) {
        paintPills(besideTitle);
    } else {
        // The pills get a line of the title's height, centred on the smaller subtitle line, and
        // the subtitle then starts where they end.
        const int used = paintPills(
            QRect(subtitleArea.left(), subtitleArea.center().y() - h1 / 2, subtitleArea.width(), h1));
        if (dir == Qt::LeftToRight)
            subtitleArea.setLeft(subtitleArea.left() + used);
        else
            subtitleArea.setRight(subtitleArea.right() - used);
    }
    if (!subtitle.isEmpty()) {
        painter->setFont(subFont);
        painter->setPen(withOpacity(text, 0.6));
        painter->drawText(subtitleArea, int(align),
                          QFontMetrics(subFont).elidedText(subtitle, Qt::ElideRight, subtitleArea.width()));
    }
    painter->restore();
}

QListView* cardListView(QAbstractItemModel* model, const QString& objectName,
                        std::function<void(int row)> onOpen, QWidget* parent, int bottomRoom) {
    auto* view = new CardListView(parent, bottomRoom);
    view->setObjectName(objectName);
    view->setModel(model);
    // A view does not own its delegate, so the delegate is made a child of the view.
    view->setItemDelegate(new CardListDelegate(view));
    // Holds only as long as sizeHint gives the same size for each row.
    view->setUniformItemSizes(true);
    view->setMouseTracking(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->setAutoFillBackground(false);
    // The delegate paints the hover and focus itself; the style's own item backgrounds would show
    // in the gaps around the cards.
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"
                                       " QListView::item, QListView::item:hover, QListView::item:selected"
                                       " { background: transparent; padding: 0; }"));
    // The callback may be empty: this handler and the key filter each hold a copy and test it
    // before calling.
    QObject::connect(view, &QListView::clicked, view, [onOpen](const QModelIndex& index) {
        if (onOpen && index.isValid())
            onOpen(index.row());
    });
    // Enter opens the current card; a double click is not a second opening.
    view->installEventFilter(new CardListKeys(view, onOpen));
    return view;
}

} // namespace tamvoria
