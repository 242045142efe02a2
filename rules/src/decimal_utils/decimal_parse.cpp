// Normalises typed text to a plain decimal literal, checks its shape, then
// converts it with correct rounding (std::from_chars).
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/amount_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tamvoria {

namespace {

bool isExponentSign(const QString& text, qsizetype i) {
    return i > 0 && (text[i - 1] == QLatin1Char('e') || text[i - 1] == QLatin1Char('E'));
}

// The comma never marks decimals: users type it only to group thousands.
QString _normalizeDecimalInput(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (const char16_t digit = asciiDigit(u); digit != u)
            out += QChar(digit);
        else if (u == u' ' || u == 0x00A0 || u == 0x066C || u == u',')
            continue;
        else if (u == 0x066B)
            out += QLatin1Char('.');
        else
            out += ch;
    }

    // A minus typed after the digits (as right-to-left input puts it) moves to
    // the front. The sign of an exponent ("1e-3") is not the number's sign and
    // stays where it is.
    qsizetype minusCount = 0;
    qsizetype minusAt = -1;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] != QLatin1Char('-') || isExponentSign(out, i))
            continue;
        ++minusCount;
        minusAt = i;
    }
    if (minusCount > 1)
        return out;
    if (minusCount == 1 && minusAt != 0) {
        out.remove(minusAt, 1);
        out.prepend(QLatin1Char('-'));
    }

    // With several points the last one is the decimal point; the others grouped digits.
    const qsizetype lastPoint = out.lastIndexOf(QLatin1Char('.'));
    for (qsizetype i = lastPoint - 1; i >= 0; --i) {
        if (out[i] == QLatin1Char('.'))
            out.remove(i, 1);
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// [+-] (digits [. digits?] | . digits) [(e|E) [+-] digits]; returns where the
// unsigned mantissa starts, or npos when the text has another shape.
size_t literalStart(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t start = i;
    size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return std::string::npos;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const size_t exponentStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == exponentStart)
            return std::string::npos;
    }
    return i == s.size() ? start : std::string::npos;
}

// from_chars reports both overflow and underflow as out of range; a value too
// small for a double is zero, one too large is not a number we accept.
bool isUnderflow(const std::string& mantissaAndExponent) {
    const size_t e = mantissaAndExponent.find_first_of("eE");
    const std::string mantissa = mantissaAndExponent.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t firstNonZero = mantissa.find_first_not_of("0.");
    if (firstNonZero == std::string::npos)
        return true;
    const long long leadPosition = firstNonZero < point ? static_cast<long long>(point - firstNonZero)
                                                        : -static_cast<long long>(firstNonZero - point) + 1;
    long long exponent = 0;
    if (e != std::string::npos) {
        std::string digits = mantissaAndExponent.substr(e + 1);
        const bool negativeExponent = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.erase(0, 1);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        // Saturate: beyond this size only the exponent's sign matters.
        const long long size =
            digits.size() > 12 ? 1'000'000'000'000 : (digits.empty() ? 0 : std::stoll(digits));
        exponent = negativeExponent ? -size : size;
    }
    return leadPosition + exponent <= 0;
}

} // namespace

char16_t asciiDigit(char16_t u) {
    if (u >= 0x0660 && u <= 0x0669)
        return char16_t(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9)
        return char16_t(u'0' + (u - 0x06F0));
    return u;
}

QString toAsciiDigits(QString text) {
    for (QChar& ch : text)
        ch = QChar(asciiDigit(ch.unicode()));
    return text;
}

namespace {

// The value of an ASCII literal of the shape literalStart accepts; nothing for
// another shape or a magnitude too large for a double.
std::optional<double> parseLiteral(const QString& ascii) {
    for (const QChar ch : ascii) {
        if (ch.unicode() > 0x7F)
            return std::nullopt;
    }
    const std::string literal = ascii.toStdString();
    const size_t start = literalStart(literal);
    if (start == std::string::npos)
        return std::nullopt;

    const bool negative = literal[0] == '-';
    double value = 0.0;
    const auto [end, error] = std::from_chars(literal.data() + start, literal.data() + literal.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (!isUnderflow(literal.substr(start)))
            return std::nullopt;
        value = 0.0;
    } else if (error != std::errc() || end != literal.data() + literal.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> tryParseDecimal(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return parseLiteral(_normalizeDecimalInput(trimmed));
}

std::optional<double> tryParsePlainDecimal(const QString& text) {
    return parseLiteral(text.trimmed());
}

namespace {

// A typed amount never carries an exponent: "1e308" is a slip of the keys,
// or an attempt, and no till or ledger has room for such a figure.
std::optional<double> typedAmount(const QString& literal) {
    if (literal.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<double> value = parseLiteral(literal);
    if (!value || std::fabs(*value) > kMaxTypedAmount)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> tryParseAmount(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return typedAmount(_normalizeDecimalInput(trimmed));
}

std::optional<double> tryParsePlainAmount(const QString& text) {
    return typedAmount(text.trimmed());
}

} // namespace tamvoria
