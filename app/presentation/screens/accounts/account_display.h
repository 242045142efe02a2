// How an account and its type read on the chart, the forms and the
// statement: the display name (Arabic, else English), the colour and icon of
// each type code, and the classification label of asset and liability
// accounts (Arabic; callers pass it through the text lookup).
#pragma once

#include "core/theme/app_icons.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QColor>
#include <QLocale>

namespace tamvoria {

QString accountDisplayName(const Account& account);
// A type's name in the interface's language: its English name in English
// (the Arabic one where it has none), its Arabic name otherwise.
QString accountTypeName(const AccountType& type, const QLocale& locale);
QColor accountTypeColor(const QString& typeCode);
AppIcon accountTypeIcon(const QString& typeCode);
// "liability" + "non_current" -> "التزامات طويلة الأجل (ثابتة)"; any other
// type is labelled as an asset.
QString accountClassificationLabel(const QString& typeCode, const std::optional<QString>& classification);

} // namespace tamvoria
