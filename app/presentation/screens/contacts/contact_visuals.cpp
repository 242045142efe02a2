// Names and colours of contact types and debt statuses, and the chip.
#include "presentation/screens/contacts/contact_visuals.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_text.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

namespace tamvoria {

namespace {

// Turns the stored codes of contact types and debt statuses into a label, colours and icons, and
// builds small chips from them. Each colour is picked from its light or dark value when asked for,
// so a colour kept by a caller does not follow a later theme change. contactTypeLook and
// debtStatusLook return the Arabic source text; contactTypeChip looks it up for the locale before
// passing it to roundedChip, and other callers have to do the same. An unknown code is not an
// error: it shows as its own text in grey.
QColor themed(QRgb light, QRgb dark) {
    return QColor::fromRgb(AppTheme::current().dark ? dark : light);
}

} // namespace

namespace contact_colors {
QColor green() {
    return themed(0x2E7D32, 0x81C784);
}
QColor orange() {
    return themed(0xE65100, 0xFFB74D);
}
QColor blue() {
    return themed(0x1565C0, 0x64B5F6);
}
QColor grey() {
    return themed(0x616161, 0xBDBDBD);
}
QColor teal() {
    return themed(0x00796B, 0x4DB6AC);
}
QColor red() {
    return themed(0xC62828, 0xE57373);
}
} // namespace contact_colors

// Works on a copy and replaces the alpha instead of multiplying it: 0.2 gives 20% opacity even for
// a colour that was already translucent.
QColor tinted(const QColor& color, double alpha) {
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

ContactTypeLook contactTypeLook(const QString& contactType) {
    // A default QColor is invalid, which serves as "not given": the avatar then takes the chip's
    // colour.
    const auto look = [](const QString& text, const QColor& color, AppIcon avatar, AppIcon badge,
                         const QColor& avatarColor = {}) {
        return ContactTypeLook{text, color, avatar, badge, avatarColor.isValid() ? avatarColor : color};
    };
    if (contactType == u"customer")
        return look(QStringLiteral("عميل"), contact_colors::green(), AppIcon::person, AppIcon::person);
    if (contactType == u"vendor")
        return look(QStringLiteral("مورد"), contact_colors::orange(), AppIcon::store, AppIcon::store);
    // This code has the same label and orange chip as "vendor"; it passes its own avatar colour,
    // so the avatar alone turns grey.
    if (contactType == u"supplier") // older rows: a supplier's chip with a plain grey avatar
        return look(QStringLiteral("مورد"), contact_colors::orange(), AppIcon::personOutline, AppIcon::store,
                    contact_colors::grey());
    if (contactType == u"both")
        return look(QStringLiteral("عميل ومورد"), contact_colors::blue(), AppIcon::people, AppIcon::people);
    if (contactType == u"insurer")
        return look(QStringLiteral("شركة تأمين"), contact_colors::grey(), AppIcon::personOutline,
                    AppIcon::personOutline);
    // The code itself becomes the label, so a type not listed above stays visible instead of
    // giving an empty chip.
    return look(contactType, contact_colors::grey(), AppIcon::personOutline, AppIcon::personOutline);
}

DebtStatusLook debtStatusLook(const QString& status) {
    if (status == u"open")
        return {QStringLiteral("مفتوح"), contact_colors::orange()};
    if (status == u"partial")
        return {QStringLiteral("جزئي"), contact_colors::blue()};
    if (status == u"paid")
        return {QStringLiteral("مسدد"), contact_colors::green()};
    if (status == u"cancelled")
        return {QStringLiteral("ملغي"), contact_colors::grey()};
    // As with the types, an unlisted status is shown as stored.
    return {status, contact_colors::grey()};
}

QWidget* roundedChip(const QString& text, const QColor& color, QWidget* parent, std::optional<AppIcon> icon,
                     const QString& objectName) {
    auto* chip = new QWidget(parent);
    // The name is needed even when the caller gives none: the style sheet below selects the chip
    // by it, and the label's name is derived from it.
    const QString name = objectName.isEmpty() ? QStringLiteral("roundedChip") : objectName;
    chip->setObjectName(name);
    // Has the plain widget draw the background given in its style sheet.
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                            .arg(name, cssColor(tinted(color, 0.2))));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    if (icon)
        row->addWidget(iconLabel(*icon, 14, color, chip));
    auto* label = new QLabel(text, chip);
    label->setObjectName(name + QStringLiteral("Text"));
    // The text may be a raw stored code. QLabel's automatic format could take one that looks like
    // markup for rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = AppFonts::font(TextStyle::labelMedium);
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    setTextColor(label, color);
    row->addWidget(label);
    // Keeps the chip at the size of its content; a layout would otherwise stretch the coloured
    // background across the free space.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

QWidget* contactTypeChip(const QString& contactType, const QLocale& locale, bool withIcon, QWidget* parent) {
    const ContactTypeLook look = contactTypeLook(contactType);
    return roundedChip(AppText::of(locale, look.text), look.color, parent,
                       withIcon ? std::optional<AppIcon>(look.badgeIcon) : std::nullopt,
                       QStringLiteral("contactTypeChip"));
}

QString contactDateText(const QDate& date) {
    return formatDisplayDate(date);
}

// Drops the time and takes the date in the value's own time zone, without converting it.
QString contactDateText(const QDateTime& dateTime) {
    return contactDateText(dateTime.date());
}

// Blank and missing both give nullopt, so a caller can fall back to another field with one test.
// Trimming serves the test only: " 0912 " comes back with its spaces.
std::optional<QString> givenText(const std::optional<QString>& text) {
    if (text && !text->trimmed().isEmpty())
        return text;
    return std::nullopt;
}

} // namespace tamvoria
