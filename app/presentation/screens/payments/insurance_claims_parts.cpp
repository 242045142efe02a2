// The summary card, the status chip, the claim list model and the claim card.
#include "presentation/screens/payments/insurance_claims_parts.h"
#include "core/models/model_index.h"

#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "date_format/date_pattern.h"
#include "decimal_utils/display_number.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QApplication>
#include <QHash>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

namespace tamvoria {

namespace claim_colors {
// Turns insurance claims into what the screen shows: small widgets for the summary and the status,
// and a delegate that paints whole cards without a widget per claim. The list model owns the rows,
// and the delegate reads them straight from it by casting, so the delegate works with that model
// alone. Height, button place, painting and mouse handling all rest on one set of measures; a
// change to one of them has to be made in the others too. Colours start as fixed values and are
// fitted to the theme's card colour where text is drawn in them.
QColor blue() {
    return QColor(0x15, 0x65, 0xC0);
}
QColor orange() {
    return QColor(0xEF, 0x6C, 0x00);
}
QColor green() {
    return QColor(0x2E, 0x7D, 0x32);
}
QColor purple() {
    return QColor(0x6A, 0x1B, 0x9A);
}
// Call this from the GUI thread: the table of known answers is shared by all callers and has no
// lock.
QColor onCards(const QColor& color) {
    // Every painted cell asks for these few colours, and the contrast search
    // is far dearer than the painting: each answer is kept per card colour.
    static QHash<quint64, QColor> known;
    // Read on every call, so after a change of theme the lookup uses the new card colour and
    // cannot return an answer made for the old one.
    const QColor card = AppTheme::current().colors.card;
    // Both colours fit in one key: the asked colour in the upper 32 bits, the card in the lower.
    // Blue gives FF1565C0 in the upper half. The cast has to come before the shift, as a 32-bit
    // value cannot be shifted by 32.
    const quint64 key = (quint64(color.rgba()) << 32) | card.rgba();
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, withContrast(color, {card}, 4.5));
    return *it;
}
} // namespace claim_colors

namespace claims_parts_detail {

// Measures of a card in pixels. The gap is split, half above the card and half below, so
// neighbouring cards stand 8 apart.
constexpr int kPad = 16;
constexpr int kTitleLine = 28;
constexpr int kLine = 22;
constexpr int kTile = 56;
constexpr int kButton = 40;
constexpr int kCardGap = 8;

// Patient, insurer and date always have a line; the reference adds a fourth only when something is
// left after trimming, so a reference of spaces counts as none. A result of 4 therefore also
// promises that the reference is present, which the painting relies on.
int lineCount(const InsuranceClaimRow& row) {
    return row.claimReference && !row.claimReference->trimmed().isEmpty() ? 4 : 3;
}

QFont styleFont(TextStyle style, bool bold = false) {
    QFont f = AppFonts::font(style);
    // Bold is only ever added: a style that is heavy by itself keeps its weight when the flag is
    // false.
    if (bold)
        f.setBold(true);
    return f;
}

// The rectangle of `r`, given as from the left, mirrored for a right-to-left card.
QRect visual(Qt::LayoutDirection dir, const QRect& card, const QRect& r) {
    // Left to right returns the rectangle unchanged. Right to left, in a card from 0 to 400, a
    // rectangle at 16 and 100 wide moves to 284, which leaves the same 16 at the other edge.
    return QStyle::visualRect(dir, card, r);
}

Qt::Alignment leading(Qt::LayoutDirection dir) {
    return (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace claims_parts_detail

QString claimDate(const QDateTime& date) {
    // The day is taken after the change to local time: 22:30 UTC is already the following day in a
    // zone three hours ahead.
    return formatDisplayDate(date.toLocalTime().date());
}

QString claimInsurerCount(int count, const QLocale& locale) {
    return countText(locale, QStringLiteral("%1 شركة تأمين"), count);
}

QString claimStatusText(bool open, const QLocale& locale) {
    return AppText::of(locale, open ? QStringLiteral("مفتوحة") : QStringLiteral("محصلة"));
}

// The plain colour, good for tinted backgrounds. Text in it goes through onCards first.
QColor claimStatusColor(bool open) {
    return open ? claim_colors::orange() : claim_colors::green();
}

QLabel* claimStatusChip(bool open, const QLocale& locale, QWidget* parent) {
    auto* chip = new QLabel(claimStatusText(open, locale), parent);
    // Only the text colour is adjusted for contrast; the background keeps the plain status colour,
    // thinned to 12 percent.
    const QColor color = claim_colors::onCards(claimStatusColor(open));
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 10px; }")
            .arg(cssColor(color), cssColor(withOpacity(claimStatusColor(open), 0.12))));
    return chip;
}

QWidget* claimSummaryCard(AppIcon icon, const QColor& color, const QString& title, const QString& value,
                          const QString& subtitle, const QString& objectName, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    card->setMinimumWidth(220);
    card->setMaximumWidth(280);
    // The height stays at what the content asks for, while the width may move between the two
    // limits.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* circle = iconLabel(icon, 24, color, card);
    // The radius of 22 in the style below is half of this side, which makes the square a circle.
    // Change both together.
    circle->setFixedSize(44, 44);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 22px;").arg(cssColor(withOpacity(color, 0.12))));
    // Held at the top so that the icon stays beside the title when the text column grows taller.
    row->addWidget(circle, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    column->addWidget(styledLabel(title, TextStyle::bodyMedium, card, mutedTextColor(card)));
    auto* shown =
        styledLabel(value, TextStyle::titleLarge, card, QColor(), objectName + QStringLiteral("Value"));
    // Starts from the font the label already has, so the size of the style is kept and only the
    // weight changes.
    QFont f = shown->font();
    f.setBold(true);
    shown->setFont(f);
    column->addWidget(shown);
    column->addWidget(styledLabel(subtitle, TextStyle::bodySmall, card, mutedTextColor(card),
                                  objectName + QStringLiteral("Subtitle")));
    // The text takes what the icon leaves: in a card 220 wide that is 220 less 32 of margins, 44
    // of circle and 12 of spacing, so 132.
    row->addLayout(column, 1);
    return card;
}

// Replaces the whole list between the two reset calls, which make the view drop its old indexes.
// References handed out by rowAt before this call are no longer valid after it.
void InsuranceClaimListModel::setRows(std::vector<InsuranceClaimRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

QVariant InsuranceClaimListModel::data(const QModelIndex& index, int role) const {
    // An index that is not one of this model's yields an empty value, so rowAt, which checks
    // nothing, is never reached with a bad row.
    if (!holdsIndex(*this, index))
        return {};
    const InsuranceClaimRow& row = rowAt(index.row());
    // The card is painted from the row itself. This text serves whoever asks the model, such as
    // assistive tools, which get the invoice number.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.invoiceNumber;
    return {};
}

// The callbacks receive a row number of the list model, not a claim, and either of them may be
// empty.
InsuranceClaimCardDelegate::InsuranceClaimCardDelegate(QLocale locale, std::function<void(int)> onOpen,
                                                       std::function<void(int)> onSettle, QObject* parent)
    : QStyledItemDelegate(parent), _locale(std::move(locale)), _onOpen(std::move(onOpen)),
      _onSettle(std::move(onSettle)) {}

// Adds up the steps that paint takes down the card, plus the gap. A collected claim without a
// reference gives 16 + 28 + 4 + 66 + 8 + 56 + 16 + 8 = 202, and a reference makes it 224. An open
// claim adds 48 for the button: 250 or 272. A step changed in paint has to change here, or the
// content no longer fits its card.
int InsuranceClaimCardDelegate::cardHeight(const InsuranceClaimRow& row) {
    using namespace claims_parts_detail;
    int h = kPad + kTitleLine + 4 + lineCount(row) * kLine + 8 + kTile + kPad + kCardGap;
    if (row.isOpen())
        h += 8 + kButton;
    return h;
}

QSize InsuranceClaimCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The cast is unchecked: the view must be set on the list model directly, with no proxy
    // between them.
    const auto* model = static_cast<const InsuranceClaimListModel*>(index.model());
    return QSize(option.rect.width(), cardHeight(model->rowAt(index.row())));
}

// Serves both painting and mouse handling, so the place that reacts is the place that is drawn. It
// expects the full rectangle of the item, gap included.
QRect InsuranceClaimCardDelegate::settleButtonRect(const QRect& rect, const InsuranceClaimRow& row) const {
    using namespace claims_parts_detail;
    if (!row.isOpen())
        return {};
    const QRect card = rect.adjusted(0, kCardGap / 2, 0, -kCardGap / 2);
    // Measured from the bottom, so the number of lines above does not matter. The 1 is there
    // because QRect's bottom is the last row inside. An item 250 high has its card from 4 to 245,
    // so the button starts at 190 and leaves 16 rows under it.
    return QRect(card.left() + kPad, card.bottom() - kPad - kButton + 1, card.width() - 2 * kPad, kButton);
}

// Works down the card with y as the running top edge. Positions are reckoned as from the left and
// passed through visual just before drawing, so one layout serves both directions.
void InsuranceClaimCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    using namespace claims_parts_detail;
    const auto* model = static_cast<const InsuranceClaimListModel*>(index.model());
    const InsuranceClaimRow& row = model->rowAt(index.row());
    const ThemeColors& colors = AppTheme::current().colors;
    const Qt::LayoutDirection dir = option.direction;
    const QColor text = option.palette.color(QPalette::Text);
    const QColor muted = colors.mutedText;
    const auto tr = [this](const QString& t) { return AppText::of(_locale, t); };
    // The view paints its items with one painter. Without this save and the restore at the end,
    // the pen, font and hints set here would carry over to the next card.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(dir);

    const QRect card = option.rect.adjusted(0, kCardGap / 2, 0, -kCardGap / 2);
    QPainterPath outline;
    // The half pixel centres the one-pixel outline on the pixel grid, so it stays sharp and inside
    // the card.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor fill = colors.card;
    if (option.state.testFlag(QStyle::State_MouseOver))
        fill = blendOver(fill, colors.primary, 0.06);
    painter->fillPath(outline, fill);
    painter->setPen(QPen(colors.divider, 1));
    painter->drawPath(outline);

    const int inner = card.width() - 2 * kPad;
    int y = card.top() + kPad;
    // The number and, at the end of the line, the status.
    const QString status = claimStatusText(row.isOpen(), _locale);
    painter->setFont(styleFont(TextStyle::labelMedium));
    // Measured after the chip's font is set, as the width depends on it. The 20 is 10 of room at
    // each side: a text 60 wide makes a chip of 80.
    const int chipWidth = painter->fontMetrics().horizontalAdvance(status) + 20;
    // The chip is 22 high in a line of 28, so 3 above it puts it in the middle.
    const QRect chip = visual(dir, card, QRect(card.left() + kPad + inner - chipWidth, y + 3, chipWidth, 22));
    QPainterPath chipPath;
    chipPath.addRoundedRect(QRectF(chip), 11, 11);
    painter->fillPath(chipPath, withOpacity(claimStatusColor(row.isOpen()), 0.14));
    painter->setPen(claim_colors::onCards(claimStatusColor(row.isOpen())));
    painter->drawText(chip, Qt::AlignCenter, status);
    painter->setFont(styleFont(TextStyle::titleSmall, true));
    painter->setPen(text);
    // The number gets the rest of the line. In a card 400 wide the inside is 368; a chip of 80 and
    // a space of 8 leave 280, and a longer number is cut with an ellipsis.
    const QRect number = visual(dir, card, QRect(card.left() + kPad, y, inner - chipWidth - 8, kTitleLine));
    painter->drawText(number, leading(dir),
                      painter->fontMetrics().elidedText(row.invoiceNumber, Qt::ElideRight, number.width()));
    y += kTitleLine + 4;

    // The lines; names and references are drawn as the plain text they are.
    painter->setFont(styleFont(TextStyle::bodyMedium));
    painter->setPen(muted);
    QStringList lines{tr(QStringLiteral("المريض")) + QStringLiteral(": ") + row.patientName,
                      tr(QStringLiteral("شركة التأمين")) + QStringLiteral(": ") + row.insurerName,
                      tr(QStringLiteral("التاريخ")) + QStringLiteral(": ") + claimDate(row.invoiceDate)};
    // Asks the same function as the height does, so the lines drawn are the lines that were given
    // room. It also makes reading the optional reference valid.
    if (lineCount(row) == 4)
        lines << tr(QStringLiteral("المرجع")) + QStringLiteral(": ") + row.claimReference->trimmed();
    for (const QString& line : lines) {
        const QRect r = visual(dir, card, QRect(card.left() + kPad, y, inner, kLine));
        // Cut to a single line, since the height allows 22 for each and no wrapping.
        painter->drawText(r, leading(dir),
                          painter->fontMetrics().elidedText(line, Qt::ElideRight, r.width()));
        y += kLine;
    }
    y += 8;

    // The coverage and remaining tiles side by side.
    const int tileWidth = (inner - 8) / 2;
    // Slot 0 is the leading tile and slot 1 the other. In the 400 wide card they start at 16 and
    // 204, and the second ends at 384, in line with the padding.
    const auto tile = [&](int slot, const QString& label, double amount, bool highlighted) {
        const QRect r =
            visual(dir, card, QRect(card.left() + kPad + slot * (tileWidth + 8), y, tileWidth, kTile));
        const QColor tint = highlighted ? claim_colors::orange() : colors.primary;
        QPainterPath p;
        p.addRoundedRect(QRectF(r), 8, 8);
        painter->fillPath(p, withOpacity(tint, 0.08));
        painter->setFont(styleFont(TextStyle::bodySmall));
        painter->setPen(muted);
        // The label keeps to the upper half of the tile, from 6 to 28. The amount's box starts at
        // 24, overlapping by 4 to leave the larger font more height.
        painter->drawText(r.adjusted(10, 6, -10, -kTile / 2), leading(dir), label);
        painter->setFont(styleFont(TextStyle::titleSmall, true));
        painter->setPen(highlighted ? claim_colors::onCards(claim_colors::orange()) : text);
        painter->drawText(r.adjusted(10, kTile / 2 - 4, -10, -6), leading(dir),
                          moneyOnScreen(_locale, row.currency, amount));
    };
    tile(0, tr(QStringLiteral("التغطية")), row.coverageAmount, false);
    // Orange marks money still owed; once collected, this tile looks like the coverage one.
    tile(1, tr(QStringLiteral("المتبقي")), row.insurerRemaining, row.isOpen());

    // The settle button of an open claim.
    if (row.isOpen()) {
        // Given the item's rectangle, not the card's, because the function takes the gap off
        // itself.
        const QRect button = settleButtonRect(option.rect, row);
        QPainterPath p;
        p.addRoundedRect(QRectF(button), 20, 20);
        painter->fillPath(p, claim_colors::green());
        painter->setPen(Qt::white);
        painter->setFont(styleFont(TextStyle::labelLarge, true));
        const QString label = tr(QStringLiteral("تسجيل سداد التأمين"));
        const int labelWidth = painter->fontMetrics().horizontalAdvance(label);
        const QPixmap icon = AppIcons::pixmap(AppIcon::payment, 18, Qt::white);
        // Icon, space and label are centred as one group. With a label of 120 the group is 146
        // wide; around a middle of 199 it starts at 126, and the label 26 further on.
        const int total = 18 + 8 + labelWidth;
        const int start = button.center().x() - total / 2;
        // Mirrored inside the button, so right to left the icon stands to the right of the label.
        const QRect iconRect = visual(dir, button, QRect(start, button.center().y() - 9, 18, 18));
        painter->drawPixmap(iconRect, icon);
        painter->drawText(
            visual(dir, button, QRect(start + 26, button.top(), labelWidth + 2, button.height())),
            Qt::AlignCenter, label);
    }
    painter->restore();
}

// Acts on the release of the left button only. Other kinds of event go to the base class, and the
// release of another button is reported as not handled.
bool InsuranceClaimCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto* claims = static_cast<const InsuranceClaimListModel*>(model);
    const InsuranceClaimRow& row = claims->rowAt(index.row());
    // The callback gets the number, and the row is not touched afterwards, since a callback may
    // lead to the model's rows being replaced.
    const int at = index.row();
    // For a collected claim the rectangle is empty and contains no point, so a press anywhere on
    // its card opens the invoice.
    if (settleButtonRect(option.rect, row).contains(mouse->position().toPoint())) {
        // Without a settle callback the press ends here and does not fall through to opening.
        if (_onSettle)
            _onSettle(at);
    } else if (_onOpen) {
        _onOpen(at);
    }
    return true;
}

} // namespace tamvoria
