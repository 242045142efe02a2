// How a journal entry reads on the list and on its detail: its title (the
// number, or "قيد #" and the first eight characters of its id), its date
// (yyyy/MM/dd) and its status as a label, colour and icon, with the small
// rounded badge that shows it. These texts are fixed Arabic.
#pragma once

#include "core/theme/app_icons.h"
#include "tables/transactions.h"

#include <QColor>
#include <QLocale>

class QLabel;
class QWidget;

namespace tamvoria {

struct EntryStatusLook {
    QString label;
    QColor color; // the named colour; made readable where it is drawn
    AppIcon icon;
};

// The entry's number, or "قيد #" and the start of its id in the interface's language.
QString entryTitle(const Transaction& entry, const QLocale& locale);
QString entryDate(const QDateTime& date);
// yyyy/MM/dd HH:mm, 24-hour clock.
QString entryDateTime(const QDateTime& date);
// The status's word in the interface's language, colour and icon.
EntryStatusLook entryStatusLook(const QString& status, const QLocale& locale);
// The text in bold in the status colour on that colour at 20%.
QLabel* entryStatusBadge(const QString& status, const QLocale& locale, QWidget* parent);

} // namespace tamvoria
