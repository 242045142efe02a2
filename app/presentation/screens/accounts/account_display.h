// How an account and its type read on the chart, the forms and the
// statement: the display name in the interface's language, the colour and icon of
// each type code, and the classification label of asset and liability
// accounts (Arabic; callers pass it through the text lookup).
#pragma once

#include "core/theme/app_icons.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QColor>
#include <QLocale>

namespace tamvoria {

// A name the company keeps in both languages (an account's, a journal's) on
// screen: in English its English name, in Arabic its Arabic name, each the
// other where it has none. The setup's system accounts and journals and the
// chart presets carry both; an account the shop named in Arabic only holds
// that name as its English one too, so it reads as the shop wrote it.
// Documents name accounts Arabic first in either language.
QString storedName(const QString& nameAr, const QString& nameEn, const QLocale& locale);
QString accountDisplayName(const Account& account, const QLocale& locale);
// A type's name in the interface's language: its English name in English
// (the Arabic one where it has none), its Arabic name otherwise.
QString accountTypeName(const AccountType& type, const QLocale& locale);
QColor accountTypeColor(const QString& typeCode);
AppIcon accountTypeIcon(const QString& typeCode);
// "liability" + "non_current" -> "التزامات طويلة الأجل (ثابتة)"; any other
// type is labelled as an asset.
QString accountClassificationLabel(const QString& typeCode, const std::optional<QString>& classification);

} // namespace tamvoria
