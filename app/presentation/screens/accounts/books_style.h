// What the books screens share in look and wording: the named colours of statuses, account types and
// amounts made readable on the theme's surfaces, tinted rounded frames, a busy page and a captioned field,
// the wide lists' toolbar and table card, the sign an amount shows with, the text lookup, and the message
// an error carries.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace tamvoria {

namespace books_colors {
inline const QColor green{0x2E, 0x7D, 0x32};
inline const QColor orange{0xEF, 0x6C, 0x00};
inline const QColor red{0xD3, 0x2F, 0x2F};
inline const QColor grey{0x75, 0x75, 0x75};
inline const QColor blue{0x19, 0x76, 0xD2};
inline const QColor purple{0x7B, 0x1F, 0xA2};
inline const QColor amber{0xFF, 0xA0, 0x00};
} // namespace books_colors

// The colour moved just far enough in lightness to read as text (4.5:1) on
// the theme's card and page surfaces.
QColor readableColor(const QColor& color);
// `color` at `opacity` over the theme's card colour, as one opaque colour.
QColor tintOf(const QColor& color, double opacity);
// A rounded frame filled with `fill` (objectName must be set first).
void setTint(QWidget* frame, const QColor& fill, int radius = 12);
// A card frame of the theme ("card" property), named.
QFrame* booksCard(const QString& objectName, QWidget* parent);

// Takes a replaced widget out of the screen at once (a lookup by name no
// longer finds it) and deletes it once the event loop turns.
void retireWidget(QWidget* widget);

// A page holding only `content`, centred across and between stretches.
QWidget* centredPage(QWidget* content);
// A page holding only a text, centred, its label named.
QWidget* centredTextPage(const QString& text, const QString& labelName);
// A page holding only a centred busy ring of `size` pixels, the ring named.
QWidget* spinnerPage(int size, const QString& spinnerName);
// The field under its caption, as the books forms lay them out.
QWidget* captionedField(const QString& caption, QWidget* field, QWidget* parent);

// The wide lists (the chart of accounts, the journal entries): a toolbar with
// "new" (Ctrl+N) and refresh (F5) and, in its centre, the title and a search
// field (texts in Arabic, looked up in the locale's language); and the table
// in a card.
struct BooksListToolbarOptions {
    QLocale locale;
    QString newText;
    QString newButtonName;
    std::function<void()> onNew;
    std::function<void()> onRefresh;
    QString title;
    QString titleName; // empty: the title is not named
    QString searchHint;
    QString searchName;
    int searchWidth = 280;
};

struct BooksListToolbar {
    std::vector<QWidget*> actions; // new, a separator, refresh
    QWidget* centre = nullptr;
    QHBoxLayout* centreRow = nullptr; // title and search; the caller adds the rest
    QLineEdit* search = nullptr;
};

BooksListToolbar booksListToolbar(const BooksListToolbarOptions& options);

// The table filling a card named `cardName`.
QFrame* booksTableCard(const QString& cardName, QWidget* table);

// The label in bold.
QLabel* withWeightBold(QLabel* label);

// Whether `amount` shows with a minus in `currency`: a rest below its smallest
// unit shows as zero, and so not in the colour of a debt.
bool showsAsNegative(const QString& currency, double amount);

QString lookedUp(const QLocale& locale, const QString& text);
bool isEnglishLocale(const QLocale& locale);

// The failure's own message: an AppException's text, what() of any other
// error, and the generic sentence for anything else.
QString errorMessage(const std::exception_ptr& error);

} // namespace tamvoria
