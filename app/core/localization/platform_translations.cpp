// Qt ships its catalogues as qtbase_<lang>.qm under the library's translations
// folder; Debian puts them there with qt6-translations-l10n. The catalogue is
// read through a translator of our own that mends two things about it for
// right-to-left scripts and fills what it lacks.
#include "core/localization/platform_translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace tamvoria {

namespace platform_translations_detail {

// Texts of Qt's own dialogs that its Arabic catalogue does not hold (Qt moved
// them to contexts the catalogue predates): the type column of the file
// dialog ("Folder") and its folder chooser's button.
const QHash<QString, QString>& arabicGaps() {
    static const QHash<QString, QString> gaps{
        {QStringLiteral("QAbstractFileIconProvider|Folder"), QStringLiteral("مجلد")},
        {QStringLiteral("QAbstractFileIconProvider|Drive"), QStringLiteral("قرص")},
        {QStringLiteral("QAbstractFileIconProvider|File"), QStringLiteral("ملف")},
        {QStringLiteral("QFileDialog|Choose"), QStringLiteral("اختر")},
    };
    return gaps;
}

// The catalogue's text without its keyboard mnemonics ("ا&نسخ" reads
// "انسخ"; "&&" stays one "&"). An underlined letter inside an Arabic word
// cuts the word's joining ("انـسخ"), and Arabic keyboards have no Alt+letter
// to match it anyway; the shortcuts (Ctrl+C) stay.
QString withoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

class ArabicPlatformTranslator final : public QTranslator {
  public:
    explicit ArabicPlatformTranslator(std::unique_ptr<QTranslator> catalogue)
        : _catalogue(std::move(catalogue)) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        QString text = _catalogue->translate(context, sourceText, disambiguation, n);
        if (text.isEmpty())
            text = arabicGaps().value(QString::fromLatin1(context) + u'|' + QString::fromLatin1(sourceText));
        return text.contains(u'&') ? withoutMnemonics(text) : text;
    }
    bool isEmpty() const override { return false; }

  private:
    std::unique_ptr<QTranslator> _catalogue;
};

} // namespace platform_translations_detail

bool applyPlatformTranslations(const QLocale& locale) {
    using namespace platform_translations_detail;
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (locale.language() == QLocale::Arabic)
        translator = std::make_unique<ArabicPlatformTranslator>(std::move(translator));
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace tamvoria
