// Unicode isolates around text of the other direction.
#include "core/utils/bidi_text.h"

#include <vector>

namespace tamvoria {

namespace {

constexpr QChar kLri(0x2066);
constexpr QChar kRli(0x2067);
constexpr QChar kPdi(0x2069);

bool startsLtr(QChar c) {
    return c.isDigit() || (c.isLetter() && c.direction() == QChar::DirL);
}
bool isRtl(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}
// What may lead a code: "-3", "+249", "(VEN0001)", ".tamvoria", "#12".
bool leads(QChar c) {
    return c == u'-' || c == u'+' || c == u'(' || c == u'[' || c == u'.' || c == u'#' || c == u'−';
}
bool closes(QChar c) {
    return c == u')' || c == u']' || c == u'%';
}
// Where the first bracket opened in text[from, to) and not closed there
// stands; -1 when every one is closed.
qsizetype unclosedBracket(const QString& text, qsizetype from, qsizetype to) {
    std::vector<qsizetype> open;
    for (qsizetype k = from; k < to; ++k) {
        if (text[k] == u'(' || text[k] == u'[')
            open.push_back(k);
        else if ((text[k] == u')' || text[k] == u']') && !open.empty())
            open.pop_back();
    }
    return open.empty() ? -1 : open.front();
}

} // namespace

QString ltrIsolated(const QString& text) {
    return kLri + text + kPdi;
}

QString rtlIsolated(const QString& text) {
    return kRli + text + kPdi;
}

QString ownDirectionIsolated(const QString& text) {
    return firstStrongDirection(text) == Qt::RightToLeft ? rtlIsolated(text) : ltrIsolated(text);
}

QString isolatedLtrRuns(const QString& text) {
    // A text its maker isolated already is left as it is.
    if (text.contains(kLri) || text.contains(kRli) || text.contains(kPdi))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    qsizetype floor = 0; // a bracket left to the sentence is not taken in again
    while (i < text.size()) {
        if (!startsLtr(text[i])) {
            out += text[i++];
            continue;
        }
        // The run's start takes in the signs and brackets just before it.
        qsizetype start = i;
        while (start > floor && leads(text[start - 1]) && out.endsWith(text[start - 1])) {
            out.chop(1);
            --start;
        }
        // It ends at the last left-to-right letter, digit or closing bracket
        // before right-to-left text.
        qsizetype end = i, j = i;
        while (j < text.size() && !isRtl(text[j])) {
            if (startsLtr(text[j]) || (closes(text[j]) && end > start))
                end = j + 1;
            ++j;
        }
        // A bracket opened in the run and closed only in the text around it
        // ("PIN (4-6 أرقام)") belongs to that text: the run stops before it,
        // or, when it leads the run, leaves it out.
        if (const qsizetype open = unclosedBracket(text, start, end); open >= 0) {
            if (open == start) {
                out += text[start];
                i = floor = start + 1;
                continue;
            }
            end = open;
            while (end > start && text[end - 1].isSpace())
                --end;
        }
        out += ltrIsolated(text.mid(start, end - start));
        i = end;
    }
    return out;
}

qsizetype wholeLtrRunsCut(const QString& text, qsizetype at) {
    // The stretches are read back from the isolated text, whose every
    // character other than the isolates stands for one of `text`.
    if (at <= 0 || at >= text.size() || text.contains(kLri) || text.contains(kPdi))
        return at;
    const QString isolated = isolatedLtrRuns(text);
    qsizetype k = 0, runStart = -1;
    for (const QChar c : isolated) {
        if (c == kLri) {
            runStart = k;
        } else if (c == kPdi) {
            if (runStart >= 0 && runStart < at && at < k) {
                // Back to the space before the word cut, or to the stretch's
                // start when that would leave a bracket open.
                qsizetype cut = at;
                if (!text[at].isSpace())
                    while (cut > runStart && !text[cut - 1].isSpace())
                        --cut;
                if (unclosedBracket(text, runStart, cut) >= 0)
                    cut = runStart;
                while (cut > 0 && text[cut - 1].isSpace())
                    --cut;
                return cut > 0 ? cut : at;
            }
            runStart = -1;
        } else {
            ++k;
        }
    }
    return at;
}

std::optional<Qt::LayoutDirection> firstStrongDirection(const QString& text) {
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace tamvoria
