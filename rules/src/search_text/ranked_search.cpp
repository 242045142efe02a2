// Matching, scoring, labels and the label-ordered index of the ranked search.
#include "search_text/ranked_search.h"

#include <algorithm>

namespace tamvoria {

namespace ranked_search_detail {

enum class Test { equals, startsWith, contains };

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

constexpr int kLowestScore = 20;
constexpr int kBuckets = 13; // scores 0..120 in steps of 10

std::optional<QString> scoredField(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    return value->trimmed().toLower();
}

bool holds(const QString& field, Test test, const QString& q) {
    switch (test) {
    case Test::equals:
        return field == q;
    case Test::startsWith:
        return field.startsWith(q);
    case Test::contains:
        return field.contains(q);
    }
    return false;
}

template <size_t N>
int scoreBy(const std::array<ScoreRule, N>& rules, const std::array<std::optional<QString>, 6>& fields,
            const QString& q) {
    for (const ScoreRule& rule : rules) {
        const std::optional<QString>& field = fields[size_t(rule.field)];
        if (field && holds(*field, rule.test, q))
            return rule.score;
    }
    return kLowestScore;
}

void addPresent(QStringList& out, const std::optional<QString>& value) {
    if (value)
        out << *value;
}

bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

QString labelOf(const QString& name, const std::optional<QString>& nameAr,
                const std::optional<QString>& code) {
    QString label = nameAr && !nameAr->isEmpty() ? *nameAr : name;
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

constexpr QChar kFieldEnd(0x1F);

QString joinedTokens(const std::vector<QString>& tokens) {
    QString out;
    for (const QString& t : tokens)
        out += t + kFieldEnd;
    return out;
}

bool anyHolds(const std::vector<QString>& tokens, const QString& q) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const QString& t) { return t.contains(q); });
}

std::array<std::optional<QString>, 6> contactScored(const ContactSearchFields& c) {
    return {scoredField(c.code),  scoredField(c.mobile), scoredField(c.phone),
            scoredField(c.email), scoredField(c.name),   scoredField(c.nameAr)};
}

std::array<std::optional<QString>, 6> productScored(const ProductSearchFields& p) {
    return {scoredField(p.barcode), scoredField(p.code),        scoredField(p.name),
            scoredField(p.nameAr),  scoredField(p.genericName), scoredField(p.genericNameAr)};
}

} // namespace ranked_search_detail

using namespace ranked_search_detail;

QString prepareRankedQuery(const QString& query) {
    return query.trimmed().toLower();
}

QStringList contactSearchTokens(const ContactSearchFields& c) {
    QStringList out{c.name};
    addPresent(out, c.nameAr);
    addPresent(out, c.code);
    addPresent(out, c.phone);
    addPresent(out, c.mobile);
    addPresent(out, c.email);
    return out;
}

QStringList productSearchTokens(const ProductSearchFields& p) {
    QStringList out{p.name};
    addPresent(out, p.nameAr);
    addPresent(out, p.genericName);
    addPresent(out, p.genericNameAr);
    addPresent(out, p.code);
    addPresent(out, p.barcode);
    addPresent(out, p.category);
    return out;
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
    return scoreBy(kContactRules, contactScored(contact), preparedQuery);
}

int productMatchScore(const ProductSearchFields& product, const QString& preparedQuery) {
    return scoreBy(kProductRules, productScored(product), preparedQuery);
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

bool PreparedSearchRecord::matches(const QString& preparedQuery) const {
    if (preparedQuery.isEmpty())
        return true;
    // A query that spans a field end could match across two fields.
    return preparedQuery.contains(kFieldEnd) ? anyHolds(tokens, preparedQuery)
                                             : joined.contains(preparedQuery);
}

int PreparedSearchRecord::score(const QString& preparedQuery) const {
    return kind == Kind::contact ? scoreBy(kContactRules, scored, preparedQuery)
                                 : scoreBy(kProductRules, scored, preparedQuery);
}

PreparedSearchRecord prepareContactRecord(const ContactSearchFields& contact) {
    PreparedSearchRecord record{.kind = PreparedSearchRecord::Kind::contact,
                                .label = formatContactSearchLabel(contact),
                                .tokens = loweredTokens(contactSearchTokens(contact)),
                                .scored = contactScored(contact)};
    record.joined = joinedTokens(record.tokens);
    record.features = searchFeaturesOf(record.joined);
    return record;
}

PreparedSearchRecord prepareProductRecord(const ProductSearchFields& product) {
    PreparedSearchRecord record{.kind = PreparedSearchRecord::Kind::product,
                                .label = formatProductSearchLabel(product),
                                .tokens = loweredTokens(productSearchTokens(product)),
                                .scored = productScored(product)};
    record.joined = joinedTokens(record.tokens);
    record.features = searchFeaturesOf(record.joined);
    return record;
}

// ---- the index --------------------------------------------------------------------

bool RankedSearchIndex::before(const Entry* a, const Entry* b) {
    // QString's ordering compares UTF-16 code units: "P-10" before "P-2".
    if (a->record.label != b->record.label)
        return a->record.label < b->record.label;
    return a->key < b->key;
}

void RankedSearchIndex::clear() {
    _last = {};
    _byLabel.clear();
    _records.clear();
}

void RankedSearchIndex::reset(std::vector<std::pair<Key, PreparedSearchRecord>> records) {
    clear();
    _records.reserve(records.size());
    _byLabel.reserve(records.size());
    for (auto& [key, record] : records) {
        auto [it, inserted] = _records.insert_or_assign(key, Entry{key, std::move(record)});
        if (inserted)
            _byLabel.push_back(&it->second);
    }
    std::sort(_byLabel.begin(), _byLabel.end(), &RankedSearchIndex::before);
}

void RankedSearchIndex::eraseFromOrder(const Entry* entry) {
    const auto it = std::lower_bound(_byLabel.begin(), _byLabel.end(), entry, &RankedSearchIndex::before);
    if (it != _byLabel.end() && *it == entry)
        _byLabel.erase(it);
}

void RankedSearchIndex::upsert(Key key, PreparedSearchRecord record) {
    _last = {};
    auto it = _records.find(key);
    if (it != _records.end()) {
        eraseFromOrder(&it->second);
        it->second.record = std::move(record);
    } else {
        it = _records.emplace(key, Entry{key, std::move(record)}).first;
    }
    const Entry* entry = &it->second;
    _byLabel.insert(std::lower_bound(_byLabel.begin(), _byLabel.end(), entry, &RankedSearchIndex::before),
                    entry);
}

void RankedSearchIndex::remove(Key key) {
    const auto it = _records.find(key);
    if (it == _records.end())
        return;
    _last = {};
    eraseFromOrder(&it->second);
    _records.erase(it);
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
    const std::vector<Key>& keys = rank(prepareRankedQuery(query));
    return keys.empty() ? std::nullopt : std::optional<Key>(keys.front());
}

const std::vector<RankedSearchIndex::Key>& RankedSearchIndex::rank(const QString& q) const {
    if (_last.valid && _last.query == q)
        return _last.ranked;
    // A record that holds the new text holds every piece of it, the previous
    // text among them: typing on only narrows the previous matches.
    const bool narrows = _last.valid && q.contains(_last.query);
    const std::vector<const Entry*>& candidates = narrows ? _last.matched : _byLabel;
    const SearchFeatures wanted = searchQueryFeatures(q);
    // Walking in label order and keeping each score's records apart gives the
    // order of a sort by (score, label) without comparing a single label.
    std::array<std::vector<Key>, kBuckets> buckets;
    std::vector<const Entry*> matched;
    for (const Entry* e : candidates) {
        if (!e->record.features.covers(wanted) || !e->record.matches(q))
            continue;
        matched.push_back(e);
        const int score = e->record.score(q);
        buckets[size_t(std::clamp(score / 10, 0, kBuckets - 1))].push_back(e->key);
    }
    std::vector<Key> out;
    out.reserve(matched.size());
    for (auto b = buckets.rbegin(); b != buckets.rend(); ++b)
        out.insert(out.end(), b->begin(), b->end());
    _last = {.query = q, .matched = std::move(matched), .ranked = std::move(out), .valid = true};
    return _last.ranked;
}

} // namespace tamvoria
