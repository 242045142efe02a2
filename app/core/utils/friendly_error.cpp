// The rules of friendlyError: kinds first (network, file, database, HTTP
// client), then the error's own text with technical prefixes removed.
#include "core/utils/friendly_error.h"

#include "core/utils/app_errors.h"

#include <filesystem>

namespace tamvoria {

namespace friendly_error_detail {

const QString kNoConnection = QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى.");
const QString kDatabase =
    QStringLiteral("حدث خطأ في قاعدة البيانات. أعد المحاولة، وإن تكرر خذ صورة للشاشة وأرسلها للدعم.");
const QString kServer = QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت وحاول مرة أخرى.");
const QString kUnexpected = QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى.");

constexpr qsizetype kMaxShownChars = 120;

QString fileSentence(const std::optional<QString>& path) {
    QString text = QStringLiteral("تعذر الوصول إلى الملف");
    if (path && !path->isEmpty())
        text += QStringLiteral(" (") + *path + u')';
    return text + QStringLiteral(". تأكد أن الملف موجود وغير مفتوح في برنامج آخر.");
}

bool hasArabicLetter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    return false;
}

// The first `limit` characters, counting a surrogate pair as one, so a cut
// never splits a character.
QString firstChars(const QString& text, qsizetype limit, bool* cut) {
    qsizetype units = 0;
    for (qsizetype chars = 0; units < text.size(); ++chars) {
        if (chars == limit) {
            *cut = true;
            return text.left(units);
        }
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    *cut = false;
    return text;
}

QString fromText(QString text) {
    text = text.trimmed();
    // One pass in this order, so a later prefix is removed only after an earlier one.
    for (const char* prefix :
         {"Exception: ", "Bad state: ", "Invalid argument(s): ", "FormatException: ", "Instance of "}) {
        const QString p = QString::fromLatin1(prefix);
        if (text.startsWith(p))
            text = text.mid(p.size()).trimmed();
    }
    if (hasArabicLetter(text))
        return text;
    if (text.isEmpty())
        return kUnexpected;
    bool cut = false;
    QString shown = firstChars(text, kMaxShownChars, &cut);
    if (cut)
        shown += QChar(0x2026);
    return QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى، وإن تكرر أرسل صورة الشاشة للدعم. (") + shown +
           u')';
}

} // namespace friendly_error_detail

QString friendlyError(const std::exception& error) {
    using namespace friendly_error_detail;
    if (const auto* net = dynamic_cast<const NetworkError*>(&error))
        return net->kind() == NetworkError::Kind::Client ? kServer : kNoConnection;
    if (const auto* file = dynamic_cast<const FileAccessError*>(&error))
        return fileSentence(file->path());
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const auto& p = fs->path1();
        return fileSentence(p.empty() ? std::nullopt : std::optional(QString::fromStdString(p.string())));
    }
    if (dynamic_cast<const DatabaseError*>(&error))
        return kDatabase;
    return fromText(errorText(error));
}

QString friendlyError(const std::exception_ptr& error) {
    if (!error)
        return friendly_error_detail::kUnexpected;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return friendlyError(e);
    } catch (...) {
        return friendly_error_detail::fromText(errorText(error));
    }
}

} // namespace tamvoria
