// Two rows, each a flat button holding a round coloured icon, a title and a
// subtitle. The icons are drawn here so they look the same on every system.
#include "core/widgets/share_options_sheet.h"

#include "core/localization/app_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace share_sheet_detail {

// Builds a small dialog of two clickable rows and turns a click into one of two signals. The
// constructor does all the work: it paints each icon at the dialog's pixel ratio, hands it with
// the translated texts to the row builder, and connects the two buttons. The rows are children of
// the dialog, so Qt's ownership ends them with it, and no state is kept after construction.
enum class Glyph { chat, share };

QPixmap roundIcon(const QColor& colour, Glyph glyph, qreal ratio) {
    const int side = 40;
    // The pixmap is sized in device pixels, but the ratio set on it lets the painter work in
    // 40-unit coordinates: at ratio 2 it is 80 by 80 and every number below stays the same. The
    // ratio has to be set before the painter is opened.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(185));
    p.drawEllipse(QRectF(0, 0, side, side));
    p.setBrush(colour);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (glyph == Glyph::chat) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(11, 12, 18, 13), 5, 5);
        bubble.moveTo(14, 24);
        bubble.lineTo(12, 30);
        bubble.lineTo(19, 25);
        // The tail starts at y 24, inside the body that ends at 25, and reaches down to 30.
        // simplified() merges the two shapes, otherwise the pen would also stroke the edges where
        // they overlap.
        p.drawPath(bubble.simplified());
    } else {
        const QPointF a(14, 20), b(26, 13), c(26, 27);
        p.drawLine(a, b);
        p.drawLine(a, c);
        for (const QPointF& dot : {a, b, c})
            p.drawEllipse(dot, 3, 3);
    }
    return pixmap;
}

QPushButton* optionRow(QWidget* parent, const char* name, const QPixmap& icon, const QString& title,
                       const QString& subtitle) {
    auto* row = new QPushButton(parent);
    row->setObjectName(QString::fromLatin1(name));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // In the row's own sheet: the theme's rule for every button would set a
    // lower minimum when the row is polished, and clip the subtitle.
    row->setStyleSheet(QStringLiteral("QPushButton { min-height: 60px; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    auto* iconLabel = new QLabel(row);
    iconLabel->setPixmap(icon);
    // The labels lie on top of the button. Letting the mouse through keeps a press on the icon or
    // the texts a press on the row.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(iconLabel);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setObjectName(QString::fromLatin1(name) + QStringLiteral("Title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto* subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setObjectName(QString::fromLatin1(name) + QStringLiteral("Subtitle"));
    // Disabled only for the muted text colour; the button around it stays enabled and clickable.
    subtitleLabel->setEnabled(false);
    for (QLabel* label : {titleLabel, subtitleLabel}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace share_sheet_detail

ShareOptionsSheet::ShareOptionsSheet(const std::optional<QString>& contactName, QWidget* parent,
                                     const QLocale& locale)
    : QDialog(parent) {
    using namespace share_sheet_detail;
    const auto say = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    setObjectName(QStringLiteral("shareOptionsSheet"));
    setLayoutDirection(locale.textDirection());
    setWindowTitle(say(QStringLiteral("مشاركة")));
    setMinimumWidth(340);
    const qreal ratio = devicePixelRatioF();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(4);
    // Only an absent name gives the "choose a contact" subtitle; a name that is present but empty
    // still takes the "send to" wording.
    auto* whatsApp = optionRow(
        this, "shareWhatsAppRow", roundIcon(QColor(0x25, 0xD3, 0x66), Glyph::chat, ratio),
        say(QStringLiteral("مشاركة عبر واتساب")),
        contactName ? say(QStringLiteral("إرسال إلى ")) + *contactName : say(QStringLiteral("اختيار جهة اتصال")));
    auto* other =
        optionRow(this, "shareOtherAppRow", roundIcon(QColor(0x1E, 0x88, 0xE5), Glyph::share, ratio),
                  say(QStringLiteral("مشاركة عبر تطبيق آخر")), say(QStringLiteral("SMS، بريد إلكتروني، وغيرها")));
    layout->addWidget(whatsApp);
    layout->addWidget(other);
    // accept() comes first, so a receiver that opens a window of its own starts with this sheet
    // already hidden. Closing by Escape goes through reject() and reaches neither signal.
    connect(whatsApp, &QPushButton::clicked, this, [this] {
        accept();
        emit whatsAppChosen();
    });
    connect(other, &QPushButton::clicked, this, [this] {
        accept();
        emit otherAppChosen();
    });
}

} // namespace tamvoria
