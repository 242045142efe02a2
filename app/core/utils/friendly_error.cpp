// The rules of friendlyError: kinds first (network, file, database, HTTP
// client), the ledger's refusals in the interface's words, then the error's
// own text with technical prefixes removed.
#include "core/utils/friendly_error.h"

#include "core/localization/app_message.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/bidi_text.h"
#include "dao/transaction_dao.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <filesystem>

namespace tamvoria {

namespace friendly_error_detail {

const QString kNoConnection = QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى.");
const QString kDatabase =
    QStringLiteral("حدث خطأ في قاعدة البيانات. أعد المحاولة، وإن تكرر خذ صورة للشاشة وأرسلها للدعم.");
const QString kServer = QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت وحاول مرة أخرى.");
const QString kUnexpected = QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى.");
const QString kFolderNotWritable = QStringLiteral("لا يمكن الكتابة في المجلد (%1). اختر مجلداً آخر.");
const QString kDiskFull = QStringLiteral("القرص ممتلئ: لم تُحفظ العملية. أفرغ مساحة ثم أعد المحاولة.");
const QString kDiskRefused =
    QStringLiteral("رفض القرص الكتابة: لم تُحفظ العملية. تحقق من القرص ثم أعد المحاولة.");

constexpr qsizetype kMaxShownChars = 120;

AppMessage fileSentence(const std::optional<QString>& path) {
    // Isolated: inside an Arabic sentence a path's leading "/" would move to its end.
    if (path && !path->isEmpty())
        return {QStringLiteral("تعذر الوصول إلى الملف (%1). تأكد أن الملف موجود وغير مفتوح في برنامج آخر."),
                {ltrIsolated(QDir::toNativeSeparators(*path))}};
    return {QStringLiteral("تعذر الوصول إلى الملف. تأكد أن الملف موجود وغير مفتوح في برنامج آخر.")};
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

AppMessage fromText(QString text) {
    text = text.trimmed();
    // One pass in this order, so a later prefix is removed only after an earlier one.
    for (const char* prefix :
         {"Exception: ", "Bad state: ", "Invalid argument(s): ", "FormatException: ", "Instance of "}) {
        const QString p = QString::fromLatin1(prefix);
        if (text.startsWith(p))
            text = text.mid(p.size()).trimmed();
    }
    if (hasArabicLetter(text))
        return {text};
    if (text.isEmpty())
        return {kUnexpected};
    bool cut = false;
    QString shown = firstChars(text, kMaxShownChars, &cut);
    if (cut)
        shown += QChar(0x2026);
    return {QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى، وإن تكرر أرسل صورة الشاشة للدعم. (%1)"),
            {shown}};
}

// The ledger states its refusals in its own fixed English (kept as they are
// for its callers and logs); the person at the screen reads them in the
// interface's language. Names the refusal carries (a period's) stay as stored.
std::optional<QString> ledgerSentence(const TransactionException& error, bool english) {
    const QString text = error.message();
    const auto tail = [&](const char* prefix) -> std::optional<QString> {
        const QString p = QString::fromLatin1(prefix);
        return text.startsWith(p) ? std::optional(text.mid(p.size())) : std::nullopt;
    };
    if (const auto period = tail("Cannot post to closed fiscal period: "))
        return english ? QStringLiteral("This date falls in a closed fiscal period: ") + *period
                       : QStringLiteral("لا يمكن الترحيل في فترة مالية مغلقة: ") + *period;
    if (tail("Transaction not found: "))
        return english ? QStringLiteral("The entry no longer exists.") : QStringLiteral("القيد غير موجود.");
    static const QRegularExpression unbalanced(
        QStringLiteral("^Transaction is not balanced\\. Total Debit: (.*), Total Credit: (.*), Difference: (.*)$"));
    if (const auto m = unbalanced.match(text); m.hasMatch())
        return english ? QStringLiteral("The entry is not balanced: debit %1, credit %2, difference %3.")
                             .arg(m.captured(1), m.captured(2), m.captured(3))
                       : QStringLiteral("القيد غير متوازن: المدين %1، الدائن %2، الفرق %3.")
                             .arg(m.captured(1), m.captured(2), m.captured(3));
    const struct {
        const char* ledger;
        const char16_t* arabic;
        const char* english;
    } fixed[] = {
        {"Transaction must have at least 2 lines", u"يجب أن يحتوي القيد على سطرين على الأقل.",
         "An entry needs at least two lines."},
        {"Only draft transactions can be posted", u"لا يُرحَّل إلا قيد مسودة.", "Only a draft entry can be posted."},
        {"Only draft transactions can be edited", u"لا يُعدَّل إلا قيد مسودة.", "Only a draft entry can be edited."},
    };
    for (const auto& f : fixed)
        if (text == QString::fromLatin1(f.ledger))
            return english ? QString::fromLatin1(f.english) : QString::fromUtf16(f.arabic);
    return std::nullopt;
}

bool englishInterface() {
    return languageCode(QLocale()) == QStringLiteral("en");
}

// The sentence for `error`, as a message: the interface's language is chosen
// when it is shown.
AppMessage sentenceOf(const std::exception& error) {
    if (const auto* worded = dynamic_cast<const AppMessageError*>(&error))
        return worded->appMessage();
    if (const auto* net = dynamic_cast<const NetworkError*>(&error))
        return {net->kind() == NetworkError::Kind::Client ? kServer : kNoConnection};
    if (const auto* folder = dynamic_cast<const FolderNotWritableError*>(&error))
        return {kFolderNotWritable, {folder->path().value_or(QString())}};
    if (const auto* file = dynamic_cast<const FileAccessError*>(&error))
        return fileSentence(file->path());
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        if (fs->code() == std::errc::no_space_on_device)
            return {kDiskFull};
        const auto& p = fs->path1();
        return fileSentence(p.empty() ? std::nullopt : std::optional(QString::fromStdString(p.string())));
    }
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error)) {
        // The person can act on a disk that is full or refuses writes; any
        // other code is the program's, and only the support can read it.
        switch (database->primaryCode()) {
        case SQLITE_FULL:
            return {kDiskFull};
        case SQLITE_IOERR:
            return {kDiskRefused};
        default:
            return {kDatabase};
        }
    }
    return fromText(errorText(error));
}

} // namespace friendly_error_detail

QString friendlyError(const std::exception& error) {
    using namespace friendly_error_detail;
    // The screen gets a sentence; the statement and SQLite's own words stay in the log.
    if (dynamic_cast<const DatabaseError*>(&error))
        AppLogger::e(QStringLiteral("Database error shown as a sentence"), error);
    if (const auto* ledger = dynamic_cast<const TransactionException*>(&error))
        if (auto sentence = ledgerSentence(*ledger, englishInterface()))
            return *sentence;
    return sentenceOf(error).in(QLocale());
}

QString friendlyError(const std::exception_ptr& error) {
    using namespace friendly_error_detail;
    if (!error)
        return AppMessage{kUnexpected}.in(QLocale());
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return friendlyError(e);
    } catch (...) {
        return fromText(errorText(error)).in(QLocale());
    }
}

} // namespace tamvoria
