// A list bound to a statement as one JSON array text, for `json_each(?)`: one
// statement however many values, instead of a placeholder each.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tamvoria {

// Texts given as UTF-8; quotes, backslashes and control characters escaped.
inline QString jsonArrayOfTexts(const std::vector<QByteArray>& utf8) {
    QByteArray json;
    json.reserve(qsizetype(utf8.size()) * 40 + 2);
    json += '[';
    for (const QByteArray& text : utf8) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (uchar(c) < 0x20) {
                json += QByteArray("\\u00") + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            } else {
                json += c;
            }
        }
        json += '"';
    }
    json += ']';
    return QString::fromUtf8(json);
}

inline QString jsonArrayOfTexts(const std::vector<QString>& texts) {
    std::vector<QByteArray> utf8;
    utf8.reserve(texts.size());
    for (const QString& t : texts)
        utf8.push_back(t.toUtf8());
    return jsonArrayOfTexts(utf8);
}

} // namespace tamvoria
