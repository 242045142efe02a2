// Matching, scoring, labels and the label-ordered index of the ranked search.
#include "search_text/ranked_search.h"

#include <algorithm>
#include <cstring>

namespace tamvoria {

namespace ranked_search_detail {

enum class Test { equals, startsWith, contains };

// scoreBy walks a table from the top and stops at the first rule that holds, so rules must stand
// in falling order of score. A rule placed below a weaker one would be masked whenever both hold.
struct ScoreRule {
    int field; // position in PreparedSearchRecord::scored
    Test test;
    int score;
};

// Scored contact fields: code, mobile, phone, email, name, nameAr.
constexpr std::array<ScoreRule, 12> kContactRules{{
    {0, Test::equals, 100},
    {1, Test::equals, 90},
    {2, Test::equals, 90},
    {3, Test::equals, 80},
    {4, Test::equals, 70},
    {5, Test::equals, 70},
    {0, Test::startsWith, 60},
    {1, Test::startsWith, 50},
    {2, Test::startsWith, 50},
    {4, Test::startsWith, 40},
    {5, Test::startsWith, 40},
    {3, Test::startsWith, 30},
}};

// Scored product fields: barcode, code, name, nameAr, genericName, genericNameAr.
constexpr std::array<ScoreRule, 14> kProductRules{{
    {0, Test::equals, 120},
    {1, Test::equals, 110},
    {2, Test::equals, 100},
    {3, Test::equals, 100},
    {4, Test::equals, 90},
    {5, Test::equals, 90},
    {0, Test::startsWith, 80},
    {1, Test::startsWith, 70},
    {2, Test::startsWith, 60},
    {3, Test::startsWith, 60},
    {4, Test::startsWith, 50},
    {5, Test::startsWith, 50},
    {0, Test::contains, 40},
    {1, Test::contains, 30},
}};

// Given to a record that matched the query but meets no rule, for example when the text lies in
// the middle of a contact's name or in a product's category.
constexpr int kLowestScore = 20;
constexpr int kBuckets = 13; // scores 0..120 in steps of 10

// A field as searched: its value (null when absent) and its place in the
// kind's score table (-1: searched, not scored). Listed in searched order.
struct SearchedField {
    // Points into the caller's fields and owns nothing, so a SearchedFields list must not outlive
    // the ContactSearchFields or ProductSearchFields it was built from.
    const QString* value;
    int scoredAt;
};
using SearchedFields = std::array<SearchedField, 7>;

const QString* present(const std::optional<QString>& value) {
    return value ? &*value : nullptr;
}

// Scored: code, mobile, phone, email, name, nameAr.
SearchedFields contactFields(const ContactSearchFields& c) {
    // The order here is the order of the tokens and of the joined text, while the second number
    // picks the place the score table refers to. The null last entry fills the array, whose size
    // fits the seven product fields.
    return {{{&c.name, 4},
             {present(c.nameAr), 5},
             {present(c.code), 0},
             {present(c.phone), 2},
             {present(c.mobile), 1},
             {present(c.email), 3},
             {nullptr, -1}}};
}

// Scored: barcode, code, name, nameAr, genericName, genericNameAr.
SearchedFields productFields(const ProductSearchFields& p) {
    return {{{&p.name, 2},
             {present(p.nameAr), 3},
             {present(p.genericName), 4},
             {present(p.genericNameAr), 5},
             {present(p.code), 1},
             {present(p.barcode), 0},
             {present(p.category), -1}}};
}

QStringList tokensOf(const SearchedFields& fields) {
    QStringList out;
    for (const SearchedField& f : fields)
        if (f.value)
            out << *f.value;
    return out;
}

// The scoring fields straight from the values: trimmed, then lower-cased.
std::array<std::optional<QString>, 6> scoredOf(const SearchedFields& fields) {
    std::array<std::optional<QString>, 6> out;
    for (const SearchedField& f : fields)
        if (f.value && f.scoredAt >= 0)
            out[size_t(f.scoredAt)] = f.value->trimmed().toLower();
    return out;
}

bool sameUnits(const QChar* a, const QChar* b, qsizetype n) {
    // memcmp must not be given a null pointer even for zero bytes, and the data of an empty view
    // can be null, so length 0 is answered first.
    return n == 0 || std::memcmp(a, b, size_t(n) * sizeof(QChar)) == 0;
}

// Plain code-unit comparisons, inline: a pass scores every record it matched.
bool holds(QStringView field, Test test, QStringView q) {
    switch (test) {
    case Test::equals:
        return field.size() == q.size() && sameUnits(field.data(), q.data(), q.size());
    case Test::startsWith:
        return field.size() >= q.size() && sameUnits(field.data(), q.data(), q.size());
    case Test::contains:
        return field.contains(q);
    }
    return false;
}

template <size_t N, class Field>
int scoreBy(const std::array<ScoreRule, N>& rules, const std::array<std::optional<Field>, 6>& fields,
            QStringView q) {
    // With a product code "P-10" and the query "p-1", the code's startsWith rule gives 70 unless a
    // rule above it holds, such as a barcode that also starts with "p-1" for 80. Absent fields are
    // passed over.
    for (const ScoreRule& rule : rules) {
        const std::optional<Field>& field = fields[size_t(rule.field)];
        if (field && holds(*field, rule.test, q))
            return rule.score;
    }
    return kLowestScore;
}

bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

QString labelOf(const QString& name, const std::optional<QString>& nameAr,
                const std::optional<QString>& code) {
    QString label = nameAr && !nameAr->isEmpty() ? *nameAr : name;
    // The code is trimmed before it goes in the brackets and left out when blank, so name "Rice"
    // without nameAr and with code " P-1 " gives "Rice (P-1)". The index sorts by this text.
    if (!isBlank(code))
        label += QStringLiteral(" (") + code->trimmed() + u')';
    return label;
}

std::vector<QString> loweredTokens(const QStringList& tokens) {
    std::vector<QString> out;
    out.reserve(size_t(tokens.size()));
    for (const QString& t : tokens)
        out.push_back(t.toLower());
    return out;
}

// Closes each field in the joined text, so an ordinary query cannot match across the seam of two
// fields: with "ab" and "cd" side by side, "bc" is not found.
constexpr QChar kFieldEnd(0x1F);

bool anyHolds(const std::vector<QString>& tokens, const QString& q) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const QString& t) { return t.contains(q); });
}

// Whether `text` holds `q` as one piece. Looks for the query's last
// character with the library's vectorised character search and compares the
// rest only there: the last character typed is the one that rules most
// records out, and this is the test every record that passes its bits gets.
bool textHolds(QStringView text, QStringView q) {
    const qsizetype m = q.size();
    if (m == 0)
        return true;
    const QChar last = q[m - 1];
    const QStringView head = q.first(m - 1);
    // A match cannot end before index m - 1, so the search starts there and the slice below stays
    // within the text. For "cab" in "abcab", the first "b" from index 2 on is at 4, and the two
    // characters before it equal "ca".
    for (qsizetype from = m - 1; from < text.size();) {
        const qsizetype at = text.indexOf(last, from);
        if (at < 0)
            return false;
        if (text.sliced(at - (m - 1), m - 1) == head)
            return true;
        from = at + 1;
    }
    return false;
}

// Lower-cases each present field into the record's tokens and joined text,
// and notes where each scoring field lies in it, trimmed. A lower-cased
// blank stays blank and nothing else becomes one, so trimming the lowered
// field finds exactly the text of lower-casing the trimmed value.
PreparedSearchRecord prepareRecord(PreparedSearchRecord::Kind kind, QString label,
                                   const SearchedFields& fields) {
    PreparedSearchRecord record{.kind = kind, .label = std::move(label)};
    for (const SearchedField& f : fields) {
        if (!f.value)
            continue;
        QString lowered = f.value->toLower();
        const qsizetype start = record.joined.size();
        record.joined += lowered;
        record.joined += kFieldEnd;
        if (f.scoredAt >= 0) {
            // The span is measured in the joined text: if the field starts at 2 and reads " ab ",
            // begin is 1 and end is 3, giving start 3 and length 2. A blank field gets length 0
            // and still counts as present, as in scoredOf.
            qsizetype begin = 0;
            qsizetype end = lowered.size();
            while (begin < end && lowered[begin].isSpace())
                ++begin;
            while (end > begin && lowered[end - 1].isSpace())
                --end;
            record.scored[size_t(f.scoredAt)] = {qint32(start + begin), qint32(end - begin)};
        }
        record.tokens.push_back(std::move(lowered));
    }
    record.features = searchFeaturesOf(record.joined);
    return record;
}

// The score of a prepared record's text, its scoring fields read in place.
int scoreIn(PreparedSearchRecord::Kind kind, const std::array<PreparedSearchRecord::Span, 6>& spans,
            QStringView text, QStringView q) {
    std::array<std::optional<QStringView>, 6> fields;
    // A negative start marks a field the record does not have. The spans fit just the joined text
    // they were measured in, or the copy of it that the index keeps in _text.
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i].start >= 0)
            fields[i] = text.sliced(spans[i].start, spans[i].length);
    return kind == PreparedSearchRecord::Kind::contact ? scoreBy(kContactRules, fields, q)
                                                       : scoreBy(kProductRules, fields, q);
}

} // namespace ranked_search_detail

using namespace ranked_search_detail;

QString prepareRankedQuery(const QString& query) {
    // Fields are lower-cased before they are compared, so the query has to be too. The functions
    // taking a preparedQuery do not repeat this step; a raw "P-1" given to them would not meet
    // "p-10".
    return query.trimmed().toLower();
}

QStringList contactSearchTokens(const ContactSearchFields& c) {
    return tokensOf(contactFields(c));
}

QStringList productSearchTokens(const ProductSearchFields& p) {
    return tokensOf(productFields(p));
}

bool contactMatchesQuery(const ContactSearchFields& contact, const QString& query) {
    const QString q = prepareRankedQuery(query);
    return q.isEmpty() || anyHolds(loweredTokens(contactSearchTokens(contact)), q);
}

bool productMatchesQuery(const ProductSearchFields& product, const QString& query) {
    const QString q = prepareRankedQuery(query);
    return q.isEmpty() || anyHolds(loweredTokens(productSearchTokens(product)), q);
}

int contactMatchScore(const ContactSearchFields& contact, const QString& preparedQuery) {
    return scoreBy(kContactRules, scoredOf(contactFields(contact)), preparedQuery);
}

int productMatchScore(const ProductSearchFields& product, const QString& preparedQuery) {
    return scoreBy(kProductRules, scoredOf(productFields(product)), preparedQuery);
}

QString formatContactSearchLabel(const ContactSearchFields& contact) {
    return labelOf(contact.name, contact.nameAr, contact.code);
}

QString formatProductSearchLabel(const ProductSearchFields& product) {
    return labelOf(product.name, product.nameAr, product.code);
}

QString buildContactSearchSubtitle(const ContactSearchFields& contact, const QString& codeCaption,
                                   const QString& mobileCaption, const QString& phoneCaption) {
    QStringList parts;
    const auto add = [&](const QString& caption, const std::optional<QString>& value) {
        if (!isBlank(value))
            parts << caption + QStringLiteral(": ") + value->trimmed();
    };
    add(codeCaption, contact.code);
    add(mobileCaption, contact.mobile);
    add(phoneCaption, contact.phone);
    return parts.isEmpty() ? contact.name : parts.join(QStringLiteral(" • "));
}

// ---- prepared records -----------------------------------------------------------

bool PreparedSearchRecord::searchesAs(const PreparedSearchRecord& other) const {
    // features are computed from joined, so equal texts need no separate comparison of them. The
    // label is included because it decides the record's place in the index.
    return kind == other.kind && label == other.label && scored == other.scored && joined == other.joined;
}

bool PreparedSearchRecord::matches(const QString& preparedQuery) const {
    // A query that spans a field end could match across two fields.
    return preparedQuery.contains(kFieldEnd) ? anyHolds(tokens, preparedQuery)
                                             : textHolds(joined, preparedQuery);
}

int PreparedSearchRecord::score(const QString& preparedQuery) const {
    return scoreIn(kind, scored, joined, preparedQuery);
}

PreparedSearchRecord prepareContactRecord(const ContactSearchFields& contact) {
    return prepareRecord(PreparedSearchRecord::Kind::contact, formatContactSearchLabel(contact),
                         contactFields(contact));
}

PreparedSearchRecord prepareProductRecord(const ProductSearchFields& product) {
    return prepareRecord(PreparedSearchRecord::Kind::product, formatProductSearchLabel(product),
                         productFields(product));
}

// ---- the index --------------------------------------------------------------------

RankedSearchIndex::Slot RankedSearchIndex::probe(const Entry& entry) {
    // Fills in just what before() reads, the key and the entry, so a search or a sort adds nothing
    // to _text.
    return {.key = entry.key, .entry = &entry};
}

RankedSearchIndex::Slot RankedSearchIndex::slotOf(const Entry& entry) {
    const QString& text = entry.record.joined;
    // textAt is the end of _text before the append, which is where the copy will start. Each call
    // appends a new copy, so a slot being replaced must go through dropText first.
    const Slot slot{.features = entry.record.features,
                    .textAt = _text.size(),
                    .length = size_t(text.size()),
                    .scored = entry.record.scored,
                    .kind = entry.record.kind,
                    .key = entry.key,
                    .entry = &entry};
    _text.insert(_text.end(), text.cbegin(), text.cend());
    return slot;
}

bool RankedSearchIndex::before(const Slot& a, const Slot& b) {
    // QString's ordering compares UTF-16 code units: "P-10" before "P-2".
    const QString& la = a.entry->record.label;
    const QString& lb = b.entry->record.label;
    if (la != lb)
        return la < lb;
    // Two records may share a label; the key breaks the tie, which gives each record one definite
    // place that a binary search can find.
    return a.key < b.key;
}

void RankedSearchIndex::clear() {
    // _last.matched holds positions in _byLabel, so an earlier result is meaningless once the
    // order is emptied.
    _last = {};
    _byLabel.clear();
    _records.clear();
    _text.clear();
    _deadText = 0;
}

void RankedSearchIndex::reset(std::vector<std::pair<Key, PreparedSearchRecord>> records) {
    clear();
    _records.reserve(records.size());
    // When a key occurs twice in the input, the later record replaces the earlier one.
    for (auto& [key, record] : records)
        _records.insert_or_assign(key, Entry{key, std::move(record)});
    sortOrder();
}

void RankedSearchIndex::sortOrder() {
    _byLabel.clear();
    _byLabel.reserve(_records.size());
    for (const auto& [key, entry] : _records)
        _byLabel.push_back(probe(entry));
    // Sorted as probes first and given their text afterwards, so that _text lies in label order
    // and a full pass reads it from front to back.
    std::sort(_byLabel.begin(), _byLabel.end(), &RankedSearchIndex::before);
    _text.clear();
    _deadText = 0;
    for (Slot& slot : _byLabel)
        slot = slotOf(*slot.entry);
}

void RankedSearchIndex::dropText(const Slot& slot) {
    // The characters stay in _text and are merely counted as dead; compactText takes them out
    // later.
    _deadText += slot.length;
}

void RankedSearchIndex::compactText() {
    // Copying waits until more than half is dead: with 1000 characters, 500 dead ones are left
    // alone and 501 lead to a new text of 499. This keeps single changes cheap and bounds the
    // waste.
    if (_deadText <= _text.size() / 2)
        return;
    std::vector<QChar> text;
    text.reserve(_text.size() - _deadText);
    for (Slot& slot : _byLabel) {
        const auto from = _text.begin() + qsizetype(slot.textAt);
        slot.textAt = text.size();
        text.insert(text.end(), from, from + qsizetype(slot.length));
    }
    _text = std::move(text);
    _deadText = 0;
}

std::vector<RankedSearchIndex::Slot>::iterator RankedSearchIndex::placeOf(const Entry& entry) {
    // Looks the entry up by the label it has now, so it must be called before a new record is
    // moved into it. The address check rejects a neighbour when the entry has no slot.
    const auto it =
        std::lower_bound(_byLabel.begin(), _byLabel.end(), probe(entry), &RankedSearchIndex::before);
    return it != _byLabel.end() && it->entry == &entry ? it : _byLabel.end();
}

void RankedSearchIndex::upsert(Key key, PreparedSearchRecord record) {
    std::vector<std::pair<Key, PreparedSearchRecord>> one;
    one.emplace_back(key, std::move(record));
    upsert(std::move(one));
}

void RankedSearchIndex::upsert(std::vector<std::pair<Key, PreparedSearchRecord>> records) {
    // Many changed labels at once: one sort instead of moving the order for each.
    const bool sortAfter = records.size() > kSortAbove;
    bool changed = false;
    for (auto& [key, record] : records) {
        auto it = _records.find(key);
        const bool known = it != _records.end();
        // A stock or price change leaves what is searched as it was.
        if (known && it->second.record.searchesAs(record))
            continue;
        changed = true;
        // The old slot is found while the entry still carries its old label. With sortAfter set
        // this is skipped, since sortOrder rebuilds the order and the text from _records.
        if (known && !sortAfter) {
            const auto place = placeOf(it->second);
            if (place != _byLabel.end()) {
                dropText(*place);
                if (it->second.record.label == record.label) {
                    // The same label and key: the record keeps its place.
                    it->second.record = std::move(record);
                    *place = slotOf(it->second);
                    continue;
                }
                _byLabel.erase(place);
            }
        }
        if (known)
            it->second.record = std::move(record);
        else
            it = _records.emplace(key, Entry{key, std::move(record)}).first;
        if (!sortAfter) {
            const Slot slot = slotOf(it->second);
            _byLabel.insert(
                std::lower_bound(_byLabel.begin(), _byLabel.end(), slot, &RankedSearchIndex::before), slot);
        }
    }
    // When the given records all search as before, the last result is kept and stays usable.
    if (!changed)
        return;
    _last = {};
    if (sortAfter)
        sortOrder();
    else
        compactText();
}

void RankedSearchIndex::remove(Key key) {
    const auto it = _records.find(key);
    if (it == _records.end())
        return;
    _last = {};
    // placeOf reads the label from the stored entry, and the slot points to it, so the record is
    // erased from _records last.
    const auto place = placeOf(it->second);
    if (place != _byLabel.end()) {
        dropText(*place);
        _byLabel.erase(place);
    }
    _records.erase(it);
    compactText();
}

const PreparedSearchRecord* RankedSearchIndex::find(Key key) const {
    const auto it = _records.find(key);
    return it == _records.end() ? nullptr : &it->second.record;
}

bool RankedSearchIndex::matches(Key key, const QString& query) const {
    const PreparedSearchRecord* record = find(key);
    return record && record->matches(prepareRankedQuery(query));
}

std::vector<RankedSearchIndex::Key> RankedSearchIndex::ranked(const QString& query) const {
    return rank(prepareRankedQuery(query));
}

std::optional<RankedSearchIndex::Key> RankedSearchIndex::best(const QString& query) const {
    // rank stores its result, so asking for the best and then for the whole list of the same query
    // costs one pass.
    const std::vector<Key>& keys = rank(prepareRankedQuery(query));
    return keys.empty() ? std::nullopt : std::optional<Key>(keys.front());
}

// Returns a reference into _last, which the next different query or a change to the index
// replaces. Although const, it writes _last, so calls on one index must not overlap.
const std::vector<RankedSearchIndex::Key>& RankedSearchIndex::rank(const QString& q) const {
    if (_last.valid && _last.query == q)
        return _last.ranked;
    // A record that holds the new text holds every piece of it, the previous
    // text among them: typing on only narrows the previous matches.
    const bool narrows = _last.valid && q.contains(_last.query);
    const SearchFeatures wanted = searchQueryFeatures(q);
    const bool acrossFields = q.contains(kFieldEnd);
    // Walking in label order and keeping each score's records apart gives the
    // order of a sort by (score, label) without comparing a single label.
    std::array<std::vector<Key>, kBuckets> buckets;
    std::vector<quint32> matched;
    const QChar* const texts = _text.data();
    const auto test = [&](quint32 place) {
        const Slot& slot = _byLabel[place];
        // A record lacking a feature of the query is dropped without touching its text; the ones
        // that pass still need the text test below.
        if (!slot.features.covers(wanted))
            return;
        const QStringView text(texts + slot.textAt, qsizetype(slot.length));
        if (acrossFields ? !slot.entry->record.matches(q) : !textHolds(text, q))
            return;
        matched.push_back(place);
        const int score = scoreIn(slot.kind, slot.scored, text, q);
        // Scores 120 and 20 go to buckets 12 and 2. Places are visited in rising order, also when
        // narrowing, so keys enter a bucket in label order.
        buckets[size_t(std::clamp(score / 10, 0, kBuckets - 1))].push_back(slot.key);
    };
    if (narrows) {
        // After "am", typing "amo" tests just the places that held "am"; going back to "am" needs
        // a full pass. The list is moved out because this query collects its own matches.
        for (const quint32 place : std::vector<quint32>(std::move(_last.matched)))
            test(place);
    } else {
        for (quint32 place = 0; place < quint32(_byLabel.size()); ++place)
            test(place);
    }
    std::vector<Key> out;
    out.reserve(matched.size());
    for (auto b = buckets.rbegin(); b != buckets.rend(); ++b)
        out.insert(out.end(), b->begin(), b->end());
    _last = {.query = q, .matched = std::move(matched), .ranked = std::move(out), .valid = true};
    return _last.ranked;
}

} // namespace tamvoria
