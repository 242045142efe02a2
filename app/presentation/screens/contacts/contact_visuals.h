// How the contact and debt screens name and colour what they show: the four
// contact types (chip text, colour, avatar and badge icons), the debt
// statuses, the money colours, and the small rounded chip they are drawn in.
// Colours carry meaning (green owes us, red we owe), so each has a lighter
// form that reads on the dark theme's surfaces.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QLocale>
#include <QString>

class QLabel;
class QLocale;
class QWidget;

namespace tamvoria {

namespace contact_colors {
QColor green();
QColor orange();
QColor blue();
QColor grey();
QColor teal();
QColor red();
} // namespace contact_colors

// The colour at `alpha` (0..1) for tinted grounds.
QColor tinted(const QColor& color, double alpha);

struct ContactTypeLook {
    QString text; // shown as written in both languages
    QColor color;
    AppIcon avatarIcon; // the round avatar of a list row
    AppIcon badgeIcon;  // the badge of the detail screen
    QColor avatarColor; // the list row's avatar
};
// "customer", "vendor", "supplier" (older rows), "both", "insurer"; any other
// value is shown as stored, in grey.
ContactTypeLook contactTypeLook(const QString& contactType);

struct DebtStatusLook {
    QString text;
    QColor color;
};
// "open" "مفتوح" orange, "partial" "جزئي" blue, "paid" "مسدد" green,
// "cancelled" "ملغي" grey; any other value as stored, grey.
DebtStatusLook debtStatusLook(const QString& status);

// A small rounded chip: the text bold at 12 in `color` on its 20 % tint, with
// an optional icon before it. Plain text.
QWidget* roundedChip(const QString& text, const QColor& color, QWidget* parent,
                     std::optional<AppIcon> icon = std::nullopt, const QString& objectName = QString());
// The type's word in the interface's language.
QWidget* contactTypeChip(const QString& contactType, const QLocale& locale, bool withIcon, QWidget* parent);

// Dates as these screens write them: 2026-03-07.
QString contactDateText(const QDate& date);
QString contactDateText(const QDateTime& dateTime);

// The optional text when it holds more than white space.
std::optional<QString> givenText(const std::optional<QString>& text);

} // namespace tamvoria
