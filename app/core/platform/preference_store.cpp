// Typed reads over the stored values, and the device's store.
#include "core/platform/preference_store.h"

#include "core/platform/ini_preference_store.h"

namespace tamvoria {

// Builds the typed reads, the full copy and the device's store on the virtual value and keys of a
// PreferenceStore. The getters share typed, which compares the variant's held alternative with the
// wanted one. The kind is the variant's index cast to PreferenceKind, so the enum and the variant
// must change together and in the same order.
PreferenceKind kindOf(const PreferenceValue& value) {
    return static_cast<PreferenceKind>(value.index());
}

namespace preference_store_detail {

const char* kindName(PreferenceKind kind) {
    switch (kind) {
    case PreferenceKind::String:
        return "string";
    case PreferenceKind::Int:
        return "integer";
    case PreferenceKind::Double:
        return "double";
    case PreferenceKind::Bool:
        return "boolean";
    case PreferenceKind::StringList:
        return "string list";
    }
    return "";
}

template <typename T> std::optional<T> typed(const PreferenceStore& store, const QString& key) {
    const auto v = store.value(key);
    if (!v)
        return std::nullopt;
    // The match is exact, with no conversion: a qint64 3 read through getDouble raises the error
    // below and does not give 3.0.
    if (const T* x = std::get_if<T>(&*v))
        return *x;
    // An empty T is wrapped only to learn its index, which names the wanted kind in the message.
    const PreferenceKind wanted = kindOf(PreferenceValue(T{}));
    throw PreferenceTypeError(
        QStringLiteral("Preference \"%1\" holds a %2, not a %3")
            .arg(key, QString::fromLatin1(kindName(kindOf(*v))), QString::fromLatin1(kindName(wanted))));
}

} // namespace preference_store_detail

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    return preference_store_detail::typed<QString>(*this, key);
}
std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
    return preference_store_detail::typed<qint64>(*this, key);
}
std::optional<double> PreferenceStore::getDouble(const QString& key) const {
    return preference_store_detail::typed<double>(*this, key);
}
std::optional<bool> PreferenceStore::getBool(const QString& key) const {
    return preference_store_detail::typed<bool>(*this, key);
}
std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const {
    return preference_store_detail::typed<QStringList>(*this, key);
}

std::map<QString, PreferenceValue> PreferenceStore::all() const {
    std::map<QString, PreferenceValue> out;
    // keys and value are separate calls, so a key removed between them by another thread is
    // skipped, and the copy is not one locked snapshot.
    for (const QString& key : keys())
        if (auto v = value(key))
            out.emplace(key, std::move(*v));
    return out;
}

PreferenceStore& devicePreferences() {
    // Built on the first call; C++ makes that initialisation happen once even when threads race.
    static IniPreferenceStore store(IniPreferenceStore::defaultPath());
    return store;
}

} // namespace tamvoria
