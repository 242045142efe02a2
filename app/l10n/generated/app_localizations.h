// S: the interface's localisation, one implementation per supported language
// ("ar", "en"). It carries no texts: a screen that holds both texts itself
// asks whether the current one is English and picks.
#pragma once

#include <QString>

class QLocale;

namespace tamvoria {

class S {
  public:
    virtual ~S() = default;
    virtual QString localeName() const = 0;

    // The English text under an English localisation; the Arabic one otherwise,
    // also when there is none.
    static QString pick(const S* current, const QString& arabic, const QString& english);
};

class SAr final : public S {
  public:
    QString localeName() const override { return QStringLiteral("ar"); }
};

class SEn final : public S {
  public:
    QString localeName() const override { return QStringLiteral("en"); }
};

// SAr for "ar", SEn for "en"; any other language raises an error naming the locale.
const S& lookupS(const QLocale& locale);

// What the application's localisation scope asks: which locales it supports,
// and the localisation of one; loading is immediate and never repeated.
class SDelegate {
  public:
    static bool isSupported(const QLocale& locale);
    static const S& load(const QLocale& locale) { return lookupS(locale); }
    static bool shouldReload() { return false; }
};

} // namespace tamvoria
