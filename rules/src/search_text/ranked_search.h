// The ranked search of the invoice form: which contacts and products match a
// typed text, the score that puts the best candidate first (an exact code,
// mobile or barcode before a name that merely starts with the text), the
// label a record is offered under and the contact's subtitle. Texts are only
// trimmed and lower-cased, never normalised: a plain alif does not find a
// hamza and Arabic-Indic digits do not find ASCII ones. This is deliberately
// not the every-word Arabic-aware search of the other screens.
//
// RankedSearchIndex prepares each record once (its lower-cased fields as one
// text with the scoring fields' places in it, its label and the characters
// and pairs it holds) and keeps the records in label order, their texts in
// one block, so a keystroke over 50,000 records costs one pass through memory
// in order that skips most records on their bits, and one bucket pass by
// score, no sort. A query that holds the previous one looks only at the
// previous matches.
#pragma once

#include "search_text/search_features.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tamvoria {

struct ContactSearchFields {
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> code;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> email;
};

struct ProductSearchFields {
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> genericName;
    std::optional<QString> genericNameAr;
    std::optional<QString> code;
    std::optional<QString> barcode;
    std::optional<QString> category;
};

// The query as matched and scored: trimmed, then lower-cased (full Unicode).
QString prepareRankedQuery(const QString& query);

// The searched fields that are present, in the order name, Arabic name, code,
// phone, mobile, e-mail (contacts) or name, Arabic name, generic names, code,
// barcode, category (products).
QStringList contactSearchTokens(const ContactSearchFields& contact);
QStringList productSearchTokens(const ProductSearchFields& product);

// An empty query matches everything; otherwise one searched field, lower-cased,
// holds the prepared query as one contiguous piece.
bool contactMatchesQuery(const ContactSearchFields& contact, const QString& query);
bool productMatchesQuery(const ProductSearchFields& product, const QString& query);

// 20..100 (contacts) and 20..120 (products) for an already prepared query.
int contactMatchScore(const ContactSearchFields& contact, const QString& preparedQuery);
int productMatchScore(const ProductSearchFields& product, const QString& preparedQuery);

// The Arabic name (else the name), then " (code)" when the code is not blank.
QString formatContactSearchLabel(const ContactSearchFields& contact);
QString formatProductSearchLabel(const ProductSearchFields& product);

// "الكود: …", "الجوال: …", "الهاتف: …" joined with " • " (field names given
// already looked up); the contact's name when none of them is there.
QString buildContactSearchSubtitle(const ContactSearchFields& contact, const QString& codeCaption,
                                   const QString& mobileCaption, const QString& phoneCaption);

// One record made ready for repeated queries.
struct PreparedSearchRecord {
    enum class Kind { contact, product };
    Kind kind = Kind::contact;
    QString label;
    // The searched fields, lower-cased, not trimmed.
    std::vector<QString> tokens;
    // Where a scoring field lies in `joined`, trimmed; start -1 when absent.
    struct Span {
        qint32 start = -1;
        qint32 length = 0;
        bool operator==(const Span&) const = default;
    };
    // The scoring fields in the order of the kind's score table, read in
    // place: scoring a match touches no text but the one it matched in.
    std::array<Span, 6> scored;
    // The searched fields in one text, each ended by a separator no typed
    // query holds: a keystroke tests one text per record, not six.
    QString joined;
    // The characters and pairs of `joined`: a record without all of a
    // query's cannot match it.
    SearchFeatures features;

    bool matches(const QString& preparedQuery) const;
    int score(const QString& preparedQuery) const;
    // Found and ranked exactly as `other` for every query.
    bool searchesAs(const PreparedSearchRecord& other) const;
};

PreparedSearchRecord prepareContactRecord(const ContactSearchFields& contact);
PreparedSearchRecord prepareProductRecord(const ProductSearchFields& product);

// Records by a caller's key, kept in label order for ranking. UI thread or
// any one thread at a time; records change one by one as their rows do.
class RankedSearchIndex {
  public:
    using Key = qint64;

    void clear();
    void reset(std::vector<std::pair<Key, PreparedSearchRecord>> records);
    void upsert(Key key, PreparedSearchRecord record);
    // Many records at once (a range of rows that changed).
    void upsert(std::vector<std::pair<Key, PreparedSearchRecord>> records);
    void remove(Key key);

    int size() const { return int(_records.size()); }
    const PreparedSearchRecord* find(Key key) const;
    bool matches(Key key, const QString& query) const;

    // The keys of the matching records, best score first, then by label in
    // UTF-16 code-unit order (equal labels by key). An empty query matches all.
    std::vector<Key> ranked(const QString& query) const;
    // The first of ranked(query) (the field asks both for one text: ranked once).
    std::optional<Key> best(const QString& query) const;

  private:
    struct Entry {
        Key key;
        PreparedSearchRecord record;
    };
    // What a keystroke's pass reads of a record, side by side in label order,
    // its searched text among all the records' texts kept in one block: the
    // pass walks memory front to back and matches and scores a record without
    // reaching into its entry.
    struct Slot {
        SearchFeatures features;
        size_t textAt = 0; // in _text
        size_t length = 0;
        std::array<PreparedSearchRecord::Span, 6> scored;
        PreparedSearchRecord::Kind kind = PreparedSearchRecord::Kind::contact;
        Key key = 0;
        const Entry* entry = nullptr;
    };
    // The last query's answer, kept until the next query or change.
    struct LastQuery {
        QString query;
        std::vector<quint32> matched; // places in the label order
        std::vector<Key> ranked;
        bool valid = false;
    };
    // More changed records than this are placed by sorting the order again.
    static constexpr size_t kSortAbove = 64;

    // A slot to find an entry's place by.
    static Slot probe(const Entry& entry);
    // The entry's slot, its text added at the end of the block.
    Slot slotOf(const Entry& entry);
    static bool before(const Slot& a, const Slot& b);
    std::vector<Slot>::iterator placeOf(const Entry& entry);
    void sortOrder();
    void dropText(const Slot& slot);
    // Lays the texts out again in label order once most of the block is texts no record uses.
    void compactText();
    const std::vector<Key>& rank(const QString& preparedQuery) const;

    std::unordered_map<Key, Entry> _records;
    std::vector<Slot> _byLabel;
    std::vector<QChar> _text;
    size_t _deadText = 0;
    mutable LastQuery _last;
};

} // namespace tamvoria
