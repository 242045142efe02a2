// The file-name rule of delivered PDF files. Names that would carry Arabic
// letters, spaces or path characters become plain ASCII names that every file
// system, mail client and messaging app accepts; the Arabic words of the
// system's own document names keep their meaning in English.
#include "core/services/pdf_service/pdf_service.h"

#include <QRegularExpression>

namespace tamvoria {

namespace pdf_file_names_detail {

const std::pair<const char*, const char*> kWordsInEnglish[] = {
    {"فاتورة", "invoice"}, {"إيصال", "receipt"}, {"كشف", "statement"},
    {"حساب", "account"},   {"تقرير", "report"},  {"الديون", "debts"},
    {"المستحقة", "due"},   {"لك", "receivable"}, {"عليك", "payable"},
};

bool allowedInBase(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'_' || c == u'-';
}

} // namespace pdf_file_names_detail

QString PdfService::normalizeFileName(const QString& fileName, const Clock& clock) {
    using namespace pdf_file_names_detail;
    QString name = fileName;
    if (!name.toLower().endsWith(QStringLiteral(".pdf")))
        name += QStringLiteral(".pdf");
    for (QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(c, u'_');

    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = name.mid(dot);
    QString base = name.left(dot);
    for (const auto& [arabic, english] : kWordsInEnglish)
        base.replace(QString::fromUtf8(arabic), QString::fromLatin1(english));

    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    base.replace(whitespace, QStringLiteral("_"));
    base.replace(underscores, QStringLiteral("_"));
    base.removeIf([](QChar c) { return !allowedInBase(c); });
    if (base.isEmpty())
        base = QStringLiteral("document_") + QString::number(clock.now().toMSecsSinceEpoch());
    return base + extension;
}

} // namespace tamvoria
