// Running balances are rounded at every step and carried rounded, so each row
// shows the figure the next row continues from.
#include "accounting_reports/account_ledger.h"

#include "decimal_utils/rounding.h"

#include <limits>
#include <stdexcept>

namespace tamvoria {

// An entry note of only white space says nothing; the line's own note is shown instead.
bool saysNothing(QStringView note) {
    return note.trimmed().isEmpty();
}

bool saysNothing(QByteArrayView utf8Note) {
    // A note whose first character is not white space says something: that
    // character decides nearly every note without turning it into a string.
    // A malformed first character reads as the replacement character, which
    // says something too.
    if (utf8Note.isEmpty())
        return true;
    // Bytes past the end read as 0, so a note cut off inside a character is decoded without
    // reading outside the view. If the padded result happens to be white space, the full decoding
    // below still decides.
    const auto byte = [&](qsizetype i) { return i < utf8Note.size() ? uchar(utf8Note[i]) : uchar(0); };
    const uchar lead = byte(0);
    // Four-byte leads and stray continuation bytes keep this value, which is not white space; no
    // white space character lies above U+FFFF.
    char32_t first = 0xFFFD;
    // For example, C2 A0 gives 2 << 6 | 0x20 = 0xA0, the no-break space, which goes on to the full
    // check.
    if (lead < 0x80)
        first = lead;
    else if ((lead & 0xE0) == 0xC0)
        first = char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F);
    else if ((lead & 0xF0) == 0xE0)
        first = char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    if (!QChar::isSpace(first))
        return false;
    return saysNothing(QStringView(QString::fromUtf8(utf8Note)));
}

LedgerText AccountLedger::keep(QByteArrayView utf8) {
    if (utf8.isNull())
        return {};
    const qsizetype at = texts.size();
    // Counts the closing NUL too, so both offset and size fit their 32-bit fields. It throws
    // before appending, leaving the store as it was.
    if (at + utf8.size() + 1 > std::numeric_limits<qint32>::max())
        throw std::length_error("a ledger's texts outgrew their store");
    texts.append(utf8);
    texts.append('\0');
    // An offset stays valid when the store reallocates, where a pointer would not. "INV" in an
    // empty store gives {0, 3}, and the next text starts at 4, after the NUL.
    return {quint32(at), qint32(utf8.size())};
}

LedgerText AccountLedger::keep(const std::optional<QString>& text) {
    if (!text)
        return {};
    const QByteArray utf8 = text->toUtf8();
    // A null QString converts to a null QByteArray, which would be kept as "no text". A text that
    // is present but null must be kept as empty, with size 0.
    return keep(utf8.isNull() ? QByteArrayView("", 0) : QByteArrayView(utf8));
}

// The returned reference holds only until a later row makes the entries reallocate.
LedgerEntry& AccountLedger::addEntry(const QString& transactionNumber, const QDateTime& date,
                                     const QString& description, double debit, double credit,
                                     double runningBalance, const std::optional<QString>& reference) {
    LedgerEntry entry{.date = date, .debit = debit, .credit = credit, .runningBalance = runningBalance};
    entry.transactionNumber = keep(std::optional(transactionNumber));
    entry.description = keep(std::optional(description));
    entry.reference = keep(reference);
    return entries.emplace_back(entry);
}

QString AccountLedger::text(LedgerText t) const {
    return t.size <= 0 ? QString() : QString::fromUtf8(texts.constData() + t.at, t.size);
}

QString ledgerDescription(const LedgerLineInput& line) {
    if (line.entryDescription && !saysNothing(*line.entryDescription))
        return *line.entryDescription;
    return line.lineDescription.value_or(QString());
}

// From 100, a credit of 30.5 leads to 69.5 on a debit-normal account and to 130.5 on a
// credit-normal one.
double nextRunningBalance(double running, double debit, double credit, bool isDebitNormal) {
    return round3(running + (isDebitNormal ? debit - credit : credit - debit));
}

AccountLedger buildAccountLedger(const QString& accountCode, const QString& accountName,
                                 const std::optional<QString>& accountNameAr, bool isDebitNormal,
                                 double openingBalance, const std::vector<LedgerLineInput>& lines,
                                 const std::optional<QDateTime>& fromDate) {
    AccountLedger ledger;
    ledger.accountCode = accountCode;
    ledger.accountName = accountName;
    ledger.accountNameAr = accountNameAr.value_or(QString());
    ledger.entries.reserve(lines.size());
    // The 0.0 is a placeholder that settling overwrites below.
    for (const LedgerLineInput& line : lines)
        ledger.addEntry(line.transactionNumber.value_or(QString()), line.date, ledgerDescription(line), line.debit,
                        line.credit, 0.0, line.reference);
    settleAccountLedger(ledger, isDebitNormal, openingBalance, fromDate);
    return ledger;
}

void settleAccountLedger(AccountLedger& ledger, bool isDebitNormal, double openingBalance,
                         const std::optional<QDateTime>& fromDate) {
    const double opening = fromDate ? openingBalance : 0.0;
    // Starts from the unrounded opening: 10.0004 plus 0.0004 rounds to 10.001, while starting from
    // the rounded 10 would give 10.
    double running = opening;
    for (LedgerEntry& entry : ledger.entries) {
        running = nextRunningBalance(running, entry.debit, entry.credit, isDebitNormal);
        entry.runningBalance = running;
    }
    ledger.openingBalance = round3(opening);
    ledger.closingBalance = running;
    ledger.fromDate = fromDate;
}

} // namespace tamvoria
