// Typed provider definitions over the container's type-erased core: plain values,
// settable state, state holders, and families of each keyed by value. The
// asynchronous kinds (future, stream) are in future_provider.h.
//
//   const ValueProvider<AccountRepository> accountRepositoryProvider{
//       "accountRepositoryProvider", [](ProviderRef& ref) {
//           return std::make_shared<AccountRepository>(ref.watch(databaseProvider), ...); }};
#pragma once

#include "providers/provider_container.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>

#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tamvoria {

// ---- family arguments ----------------------------------------------------------
// Arguments are compared with == and hashed by providerArgHash; a tuple (or pair)
// is equal when all its parts are. A type of one's own adds an overload.

inline size_t providerArgHash(const QString& v) {
    return qHash(v);
}
inline size_t providerArgHash(const QDate& v) {
    return std::hash<qint64>()(v.toJulianDay());
}
// Equal date-times are the same instant, whatever their time spec.
inline size_t providerArgHash(const QDateTime& v) {
    return v.isValid() ? std::hash<qint64>()(v.toMSecsSinceEpoch()) : 0;
}
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) size_t providerArgHash(T v) {
    return std::hash<T>()(v);
}
template <class T> size_t providerArgHash(const std::optional<T>& v);
template <class A, class B> size_t providerArgHash(const std::pair<A, B>& v);
template <class... Ts> size_t providerArgHash(const std::tuple<Ts...>& v);

namespace provider_kinds_detail {
inline size_t combineHash(size_t seed, size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
} // namespace provider_kinds_detail

template <class T> size_t providerArgHash(const std::optional<T>& v) {
    return v ? provider_kinds_detail::combineHash(1, providerArgHash(*v)) : 0;
}
template <class A, class B> size_t providerArgHash(const std::pair<A, B>& v) {
    return provider_kinds_detail::combineHash(providerArgHash(v.first), providerArgHash(v.second));
}
template <class... Ts> size_t providerArgHash(const std::tuple<Ts...>& v) {
    size_t seed = sizeof...(Ts);
    std::apply(
        [&](const auto&... part) {
            ((seed = provider_kinds_detail::combineHash(seed, providerArgHash(part))), ...);
        },
        v);
    return seed;
}

template <class Arg> class TypedFamilyArg final : public FamilyArg {
  public:
    explicit TypedFamilyArg(Arg v) : value(std::move(v)) {}
    size_t hash() const override { return providerArgHash(value); }
    bool equals(const FamilyArg& other) const override {
        return value == static_cast<const TypedFamilyArg&>(other).value;
    }
    const Arg value;
};

// ---- definitions ---------------------------------------------------------------

template <class T> ValueEquality equalityOf() {
    if constexpr (std::equality_comparable<T>)
        return [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
    else
        return nullptr;
}

// One provider. Kind says what its value is and how a build sets it.
template <class Kind> class BasicProvider : public ProviderDefinition {
  public:
    template <class F>
    BasicProvider(const char* name, F build, Lifetime lifetime = Lifetime::longLived)
        : ProviderDefinition(name, lifetime), _build([build = std::move(build)](ProviderRef& ref) {
              Kind::run(ref, [&](auto&... extra) -> decltype(auto) { return build(ref, extra...); });
          }) {}

    void build(ProviderRef& ref, const FamilyArg*) const override { _build(ref); }
    ProviderKey key() const { return {this, nullptr}; }
    static decltype(auto) view(const std::shared_ptr<void>& value) { return Kind::view(value); }

    // Built by `build` instead, in the container given the override.
    template <class F> ProviderOverride overrideWith(F build) const {
        return {this,
                std::make_shared<BasicProvider>(name(), std::move(build),
                                                autoDispose() ? Lifetime::autoDispose : Lifetime::longLived)};
    }
    // A fixed value; a pointer is taken without ownership.
    template <class V> ProviderOverride overrideWithValue(V value) const {
        return overrideWith([value](ProviderRef&) { return value; });
    }

  private:
    std::function<void(ProviderRef&)> _build;
};

template <class Family> class FamilyMember {
  public:
    FamilyMember(const Family* family, std::shared_ptr<const FamilyArg> arg) : _key{family, std::move(arg)} {}
    const ProviderKey& key() const { return _key; }
    static decltype(auto) view(const std::shared_ptr<void>& value) { return Family::view(value); }

  private:
    ProviderKey _key;
};

// A provider per argument value: family(arg) names the member. Several arguments
// make a tuple: family(a, b) is the member for std::tuple(a, b).
template <class Kind, class Arg> class BasicFamily : public ProviderDefinition {
  public:
    static constexpr bool isFamily = true;

    template <class F>
    BasicFamily(const char* name, F build, Lifetime lifetime = Lifetime::longLived)
        : ProviderDefinition(name, lifetime),
          _build([build = std::move(build)](ProviderRef& ref, const Arg& arg) {
              Kind::run(ref, [&](auto&... extra) -> decltype(auto) { return build(ref, arg, extra...); });
          }) {}

    template <class... A> FamilyMember<BasicFamily> operator()(A&&... args) const {
        return {this, std::make_shared<TypedFamilyArg<Arg>>(Arg(std::forward<A>(args)...))};
    }
    void build(ProviderRef& ref, const FamilyArg* arg) const override {
        _build(ref, static_cast<const TypedFamilyArg<Arg>*>(arg)->value);
    }
    static decltype(auto) view(const std::shared_ptr<void>& value) { return Kind::view(value); }

  private:
    std::function<void(ProviderRef&, const Arg&)> _build;
};

// ---- kinds ---------------------------------------------------------------------

namespace provider_kinds_detail {
template <class X> struct IsShared : std::false_type {};
template <class X> struct IsShared<std::shared_ptr<X>> : std::true_type {};
template <class X> struct IsUnique : std::false_type {};
template <class X> struct IsUnique<std::unique_ptr<X>> : std::true_type {};

template <class T, class R> std::shared_ptr<T> toShared(R&& made) {
    using D = std::decay_t<R>;
    if constexpr (IsShared<D>::value)
        return std::forward<R>(made);
    else if constexpr (IsUnique<D>::value) {
        if constexpr (std::is_base_of_v<QObject, T>)
            return std::shared_ptr<T>(made.release(), [](T* p) { deleteQObjectLater(p); });
        else
            return std::shared_ptr<T>(std::move(made));
    } else if constexpr (std::is_pointer_v<D>)
        return std::shared_ptr<T>(made, [](T*) {}); // owned elsewhere (a device-wide object)
    else
        return std::make_shared<T>(std::forward<R>(made));
}
} // namespace provider_kinds_detail

// A value computed from what it watches. Watchers get T&. A value equal to the
// previous one (when T has ==) does not count as a change.
template <class T> struct ValueKind {
    static T& view(const std::shared_ptr<void>& value) { return *static_cast<T*>(value.get()); }
    template <class P> static void run(ProviderRef& ref, P&& produce) {
        ref.setValue(provider_kinds_detail::toShared<T>(produce()), equalityOf<T>());
    }
};

// A value that callers replace with ProviderContainer::setState; the build gives
// the initial value (again after an invalidation). Watchers get const T&.
template <class T> struct StateKind {
    static const T& view(const std::shared_ptr<void>& value) { return *static_cast<const T*>(value.get()); }
    template <class P> static void run(ProviderRef& ref, P&& produce) {
        ref.setValue(std::make_shared<T>(produce()), equalityOf<T>());
    }
};

// A state holder: a QObject with a `changed` signal, built as a unique_ptr. The
// object stays; each `changed` counts as a change for watchers and listeners.
template <class N> struct NotifierKind {
    static N& view(const std::shared_ptr<void>& value) { return *static_cast<N*>(value.get()); }
    template <class P> static void run(ProviderRef& ref, P&& produce) {
        std::unique_ptr<N> made = produce();
        QObject::connect(made.get(), &N::changed, ref.scope(), [token = ref.token()] { token.touch(); });
        ref.setValue(std::shared_ptr<N>(made.release(), [](N* p) { deleteQObjectLater(p); }));
    }
};

template <class T> using ValueProvider = BasicProvider<ValueKind<T>>;
template <class T, class Arg> using ValueFamily = BasicFamily<ValueKind<T>, Arg>;
template <class T> using StateProvider = BasicProvider<StateKind<T>>;
template <class N> using NotifierProvider = BasicProvider<NotifierKind<N>>;

// Replaces a state provider's value; dependants and listeners follow.
template <class T, class V>
void setState(ProviderContainer& container, const StateProvider<T>& provider, V&& value) {
    container.replaceValue(provider.key(), std::make_shared<T>(std::forward<V>(value)), equalityOf<T>());
}

} // namespace tamvoria
