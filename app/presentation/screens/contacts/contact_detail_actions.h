// What the contact detail screen does beyond showing: the clipboard text of a
// contact, the delete guard over its open totals, the statement's file name,
// and the printed statement (read fresh on the database worker, laid out off
// the UI thread under a waiting dialog, then offered to preview, print, share
// or save).
#pragma once

#include "presentation/router/route_pages.h"
#include "repositories/contact_repository.h"
#include "services/collection_service.h"

#include <QFuture>

namespace tamvoria {

// Six lines: the name, "كود: ", "هاتف: ", "جوال: ", "بريد: ", "عنوان: " with
// their values; a missing value leaves its line empty but kept; trimmed, so
// empty lines at the end go.
QString contactShareText(const Contact& contact);
// The absolute open totals of every currency of both sides, added up.
double openTotalsForDeletion(const std::vector<CurrencyTotal>& receivable, const std::vector<CurrencyTotal>& payable);
// Over this the contact still has debts and cannot be deleted.
inline constexpr double kDeleteTolerance = 0.0005;
// "كشف_حساب_" + name + "_" + code (or the first 8 characters of the id) + ".pdf":
// the code keeps two Arabic-named contacts' statements apart once the file
// name is made plain.
QString statementFileName(const Contact& contact);

// The printed statement of the contact; finishes once the actions are offered
// or the failure is shown. Nothing happens on `screen` once it is gone.
QFuture<void> printContactStatement(const ScreenContext& context, QWidget* screen, const QString& contactId);

} // namespace tamvoria
