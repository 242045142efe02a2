// friendlyError on every kind of error, the ledger's refusals in the
// interface's language, and AppLogger's filter.
#include "app_test_support.h"
#include "core/utils/app_errors.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "dao/transaction_dao.h"

#include <sqlite3.h>

#include <filesystem>

namespace tamvoria::test {
namespace friendly_error_tests {

// Expected when there is no text worth showing: an empty or blank message, a null exception
// pointer, or a thrown value such as an int that carries no words.
const QString kGenericShort = QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى.");
// Ends in an open parenthesis on purpose: generic() puts the technical text after it and closes
// it.
const QString kGenericOpen =
    QStringLiteral("حدث خطأ غير متوقع. حاول مرة أخرى، وإن تكرر أرسل صورة الشاشة للدعم. (");

// Takes the text as it should appear, already trimmed, stripped of prefixes and cut. Unlike a
// file's path, it is expected without direction marks around it.
QString generic(const QString& shown) {
    return kGenericOpen + shown + u')';
}

// Sets no locale itself, so the Arabic sentences hold only while the default locale is not
// English; a test that left English behind would break this one.
TEST(FriendlyErrorTest, KindsGiveTheirSentence) {
    const QString noConnection = QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى.");
    // The sentence comes from the kind alone: "refused", "timed out" and "closed" appear nowhere
    // in what is shown.
    EXPECT_EQ(friendlyError(NetworkError(NetworkError::Kind::Connection, QStringLiteral("refused"))),
              noConnection);
    EXPECT_EQ(friendlyError(NetworkError(NetworkError::Kind::Timeout, QStringLiteral("timed out"))),
              noConnection);
    EXPECT_EQ(friendlyError(NetworkError(NetworkError::Kind::Http, QStringLiteral("closed"))), noConnection);
    // Client is the one kind here with a different sentence, about the server instead of the
    // internet connection.
    EXPECT_EQ(friendlyError(NetworkError(NetworkError::Kind::Client, QStringLiteral("bad url"))),
              QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت وحاول مرة أخرى."));
    // Even with an Arabic message, the database error gets the support sentence.
    EXPECT_EQ(
        friendlyError(DatabaseError(5, QStringLiteral("database is locked"))),
        QStringLiteral("حدث خطأ في قاعدة البيانات. أعد المحاولة، وإن تكرر خذ صورة للشاشة وأرسلها للدعم."));
}

TEST(FriendlyErrorTest, TheLedgersRefusalsReadInTheInterfacesLanguage) {
    // The default locale belongs to the whole process. The destructor puts the C locale back even
    // when an assertion or an exception leaves the test early, so later tests do not inherit
    // English.
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    // The ledger's exceptions carry English texts, and both columns differ from them, so each is
    // matched and reworded, not passed through. What varies is carried over: the period's name
    // stays as written in both languages, and debit 100 against credit 90 gives the difference
    // 10.0.
    const struct {
        // A function that throws, so that each case keeps its own exception type until the catch
        // below.
        std::function<void()> raise;
        const char16_t* arabic;
        const char* english;
    } cases[] = {
        {[] { throw TransactionValidationException(QStringLiteral(u"Cannot post to closed fiscal period: ديسمبر 2026")); },
         u"لا يمكن الترحيل في فترة مالية مغلقة: ديسمبر 2026",
         "This date falls in a closed fiscal period: ديسمبر 2026"},
        {[] { throw UnbalancedTransactionException(100, 90); }, u"القيد غير متوازن: المدين 100.0، الدائن 90.0، الفرق 10.0.",
         "The entry is not balanced: debit 100.0, credit 90.0, difference 10.0."},
        {[] { throw TransactionValidationException(QStringLiteral("Transaction must have at least 2 lines")); },
         u"يجب أن يحتوي القيد على سطرين على الأقل.", "An entry needs at least two lines."},
        {[] { throw TransactionValidationException(QStringLiteral("Only draft transactions can be posted")); },
         u"لا يُرحَّل إلا قيد مسودة.", "Only a draft entry can be posted."},
        {[] { throw TransactionImmutableException(QStringLiteral("Only draft transactions can be edited")); },
         u"لا يُعدَّل إلا قيد مسودة.", "Only a draft entry can be edited."},
        {[] { throw TransactionNotFoundException(QStringLiteral("Transaction not found: 9f1c")); },
         u"القيد غير موجود.", "The entry no longer exists."},
        // A service's own Arabic sentence: English where the text table has it.
        {[] { throw AppException(QStringLiteral(u"لا تملك صلاحية هذا الإجراء")); }, u"لا تملك صلاحية هذا الإجراء",
         "You do not have permission for this action"},
    };
    for (const auto& c : cases) {
        for (const bool english : {false, true}) {
            QLocale::setDefault(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            // Fresh for each round: a case that threw nothing would leave it empty and fail the
            // comparison.
            QString shown;
            try {
                c.raise();
            } catch (const std::exception& e) {
                // The language is read from the default locale at this call, so the locale has to
                // be set before it. Catching by reference keeps the exception's real type.
                shown = friendlyError(e);
            }
            const QString expected = english ? QString::fromUtf8(c.english) : QString::fromUtf16(c.arabic);
            EXPECT_EQ(shown, expected) << english;
        }
    }
}

// In English every sentence reads in English: the kinds' own, the file's with
// its path, the generic one around a technical text, and a refusal worded as
// a message, looked up before its names are filled in (in Arabic as the
// logs keep it).
TEST(FriendlyErrorTest, InEnglishEveryKindReadsInEnglish) {
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    // The sentence and its argument stay apart, so the table can be searched for the text with %1
    // still in it. Once "journals" is filled in, the text would no longer match an entry.
    const AppMessageError refused(
        {QStringLiteral("قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: %1"), {QStringLiteral("journals")}});
    // errorText fills the argument in but does not translate.
    EXPECT_EQ(errorText(refused), QStringLiteral("قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: journals"));
    // The path is expected between U+2066 and U+2069, the marks that isolate a left-to-right run,
    // in the English sentence too.
    const struct {
        std::function<void()> raise;
        const char* english;
    } cases[] = {
        {[] { throw NetworkError(NetworkError::Kind::Timeout, QStringLiteral("timed out")); },
         "Could not connect to the internet. Check the connection and try again."},
        {[] { throw DatabaseError(5, QStringLiteral("database is locked")); },
         "A database error occurred. Try again; if it happens again, take a screenshot and send it to support."},
        {[] { throw FileAccessError(QStringLiteral("denied"), QStringLiteral("/tmp/a.json")); },
         "The file could not be reached (\u2066/tmp/a.json\u2069). Make sure it exists and is not open in another "
         "program."},
        {[] { throw std::runtime_error("disk full"); },
         "An unexpected error occurred. Try again; if it happens again, send a screenshot to support. (disk full)"},
        {[&refused] { throw refused; }, "The database lacks the tables it must have: journals"},
    };
    QLocale::setDefault(QLocale(QLocale::English));
    for (const auto& c : cases) {
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(friendlyError(e), QString::fromUtf8(c.english));
        }
    }
    // The same exception object now reads in Arabic: the language is chosen when the error is
    // shown, not when it is made.
    QLocale::setDefault(QLocale(QLocale::Arabic));
    EXPECT_EQ(friendlyError(refused), QStringLiteral("قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: journals"));
}

// A disk that is full or refuses a write is something the person can act on:
// said in the interface's language, while SQLite's words and the statement
// go to the log only. Any other database code keeps the support sentence.
TEST(FriendlyErrorTest, AFullOrRefusingDiskIsSaidAndTheStatementLogged) {
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    // The codes are SQLite's extended ones where they exist: SQLITE_IOERR_WRITE is 778, the
    // general I/O error 10 with a detail in the higher byte.
    const struct {
        int code;
        const char* arabic;
        const char* english;
    } cases[] = {
        {SQLITE_FULL, "القرص ممتلئ: لم تُحفظ العملية. أفرغ مساحة ثم أعد المحاولة.",
         "The disk is full: nothing was saved. Free some space, then try again."},
        {SQLITE_IOERR_WRITE, "رفض القرص الكتابة: لم تُحفظ العملية. تحقق من القرص ثم أعد المحاولة.",
         "The disk refused the write: nothing was saved. Check the disk, then try again."},
        {SQLITE_CONSTRAINT_NOTNULL,
         "حدث خطأ في قاعدة البيانات. أعد المحاولة، وإن تكرر خذ صورة للشاشة وأرسلها للدعم.",
         "A database error occurred. Try again; if it happens again, take a screenshot and send it to support."},
    };
    for (const auto& c : cases) {
        // All three cases carry the same words, so only the code can decide the sentence: the
        // constraint error keeps the support sentence although its text speaks of a full disk.
        const DatabaseError error(c.code, QStringLiteral("database or disk is full, SQL: COMMIT"));
        // A new capture for each case, so the last entry read below cannot come from the case
        // before.
        LogCapture log;
        QLocale::setDefault(QLocale(QLocale::Arabic));
        EXPECT_EQ(friendlyError(error), QString::fromUtf8(c.arabic));
        QLocale::setDefault(QLocale(QLocale::English));
        EXPECT_EQ(friendlyError(error), QString::fromUtf8(c.english));
        // Stops here if nothing was logged, since back() on an empty list is undefined.
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries.back().error, QStringLiteral("database or disk is full, SQL: COMMIT"));
    }
    QLocale::setDefault(QLocale(QLocale::Arabic));
    // The error code wins over the path: a full disk gives the disk's sentence, not the one about
    // reaching a file, and the path is left out.
    EXPECT_EQ(friendlyError(std::filesystem::filesystem_error(
                  "copy", "/media/usb/a.tamvoria", std::make_error_code(std::errc::no_space_on_device))),
              QStringLiteral("القرص ممتلئ: لم تُحفظ العملية. أفرغ مساحة ثم أعد المحاولة."));
}

TEST(FriendlyErrorTest, FileErrorsNameTheirPathWhenKnown) {
    const QString head = QStringLiteral("تعذر الوصول إلى الملف");
    const QString tail = QStringLiteral(". تأكد أن الملف موجود وغير مفتوح في برنامج آخر.");
    EXPECT_EQ(friendlyError(FileAccessError(QStringLiteral("denied"), QStringLiteral("/tmp/a.json"))),
              head + QStringLiteral(" (") + ltrIsolated(QStringLiteral("/tmp/a.json")) + QStringLiteral(")") + tail)
        << "the path keeps its order inside the Arabic sentence";
    // Without a path the parentheses go too, leaving no empty pair.
    EXPECT_EQ(friendlyError(FileAccessError(QStringLiteral("denied"))), head + tail);
    const std::filesystem::filesystem_error withPath("copy", "/tmp/نسخة.db",
                                                     std::make_error_code(std::errc::permission_denied));
    // A path with Arabic letters in it is isolated as left-to-right just the same.
    EXPECT_EQ(friendlyError(withPath),
              head + QStringLiteral(" (") + ltrIsolated(QStringLiteral("/tmp/نسخة.db")) + QStringLiteral(")") + tail);
    // This constructor leaves path1() empty, which must read like a FileAccessError without a
    // path.
    const std::filesystem::filesystem_error noPath("copy", std::make_error_code(std::errc::io_error));
    EXPECT_EQ(friendlyError(noPath), head + tail);
}

// Each prefix is tried once, in a fixed order. "Exception: Bad state: disk full" loses the first,
// then the second, and leaves "disk full"; with the two swapped, "Exception: " has had its turn
// before it comes to the front.
TEST(FriendlyErrorTest, TextsLosePrefixesInListOrder) {
    const struct {
        const char* text;
        QString expected;
    } cases[] = {
        // An Arabic sentence is the user's text: it passes without its prefix.
        {"Bad state: المنتج غير موجود", QStringLiteral("المنتج غير موجود")},
        {"Exception: Bad state: disk full", generic(QStringLiteral("disk full"))},
        // "Exception: " comes before "Bad state: " in the list, so it stays.
        {"Bad state: Exception: disk full", generic(QStringLiteral("Exception: disk full"))},
        {"  Invalid argument(s):  FormatException: bad  ", generic(QStringLiteral("bad"))},
        {"Instance of 'Foo'", generic(QStringLiteral("'Foo'"))},
        {"   ", kGenericShort},
        // Trimming comes first, so a bare prefix no longer ends in its blank.
        {"Exception: ", generic(QStringLiteral("Exception:"))},
        {"", kGenericShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(friendlyError(std::runtime_error(c.text)), c.expected) << c.text;
}

TEST(FriendlyErrorTest, LongTextsAreCutByCharacters) {
    // 200 characters become the first 120 and one ellipsis, so the shown text is 121 long.
    EXPECT_EQ(friendlyError(std::runtime_error(std::string(200, 'x'))),
              generic(QString(120, u'x') + QChar(0x2026)));
    // Exactly 120 is still within the limit: nothing is cut and no ellipsis is added.
    EXPECT_EQ(friendlyError(std::runtime_error(std::string(120, 'x'))), generic(QString(120, u'x')));

    // Two-byte UTF-8 letters and characters outside the basic plane count one each.
    QString accented;
    for (int i = 0; i < 200; ++i)
        accented += QChar(0x00E9);
    // The 200 letters take 400 bytes in UTF-8; a cut at 120 bytes would keep only 60 of them.
    EXPECT_EQ(friendlyError(std::runtime_error(accented.toStdString())),
              generic(accented.left(120) + QChar(0x2026)));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    // 130 characters but 260 UTF-16 units. Cutting to 120 characters keeps 240 units, where a
    // count of units would keep only 60 emoji.
    const QString many = emoji.repeated(130);
    const QString shown = friendlyError(std::runtime_error(many.toStdString()));
    EXPECT_EQ(shown, generic(emoji.repeated(120) + QChar(0x2026)));
    // Half a surrogate pair has no UTF-8 form, so it would come back from the round trip as
    // something else.
    EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown) << "no lone surrogate";
}

TEST(FriendlyErrorTest, AnythingThrownOrNothingAtAll) {
    // A null pointer must be caught before any rethrow, because std::rethrow_exception requires a
    // non-null one.
    EXPECT_EQ(friendlyError(std::exception_ptr()), kGenericShort);
    // A thrown QString is no std::exception, yet its Arabic text is shown as it stands.
    EXPECT_EQ(friendlyError(std::make_exception_ptr(QStringLiteral("تعذر الحفظ"))),
              QStringLiteral("تعذر الحفظ"));
    EXPECT_EQ(friendlyError(std::make_exception_ptr(42)), kGenericShort);
    EXPECT_EQ(friendlyError(std::make_exception_ptr(AppException(QStringLiteral("الحساب غير موجود")))),
              QStringLiteral("الحساب غير موجود"));
    // The message is empty, and the kind still supplies the whole sentence.
    EXPECT_EQ(friendlyError(std::make_exception_ptr(NetworkError(NetworkError::Kind::Timeout, {}))),
              QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى."));
}

// Four entries are logged while the logger is enabled and a fifth after it is disabled; even an
// error is dropped then.
TEST(AppLoggerTest, FilterDecidesWhetherEntriesPass) {
    LogCapture capture;
    AppLogger::d(QStringLiteral("debug line"));
    AppLogger::i(QStringLiteral("info"), QStringLiteral("why"));
    AppLogger::w(QStringLiteral("warn"), std::runtime_error("disk"));
    AppLogger::e(QStringLiteral("error"), AppException(QStringLiteral("تعذر")));
    AppLogger::setEnabled(false);
    AppLogger::e(QStringLiteral("not shown"));
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(capture.entries.size(), 4u);
    EXPECT_EQ(capture.entries[0].level, LogLevel::Debug);
    // No error given is recorded as absent, not as an empty string.
    EXPECT_EQ(capture.entries[0].error, std::nullopt);
    EXPECT_EQ(capture.entries[1].error, QStringLiteral("why"));
    EXPECT_EQ(capture.entries[2].level, LogLevel::Warning);
    // An exception is logged by its own text, not by the friendly sentence a person would see.
    EXPECT_EQ(capture.entries[2].error, QStringLiteral("disk"));
    EXPECT_EQ(capture.entries[3].level, LogLevel::Error);
    EXPECT_EQ(capture.entries[3].error, QStringLiteral("تعذر"));
}

} // namespace friendly_error_tests
} // namespace tamvoria::test
