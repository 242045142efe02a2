// The provider container: one per run of the application, on the UI thread. A
// provider is a process-wide definition; the container builds its value on first
// use, caches it, and builds it again when something it watches changes.
//
// Each node (a provider, or one member of a family) is in one of these states:
//   1. unbuilt: no value yet; built on first read, watch or listen.
//   2. clean: its value was built from the current values of what it watches.
//   3. check: something further up changed; it is clean again once every watched
//      node proves unchanged, else it is rebuilt.
//   4. dirty: a watched node changed, or it was invalidated; rebuilt on next use.
// Nodes with listeners are brought up to date once per event-loop turn, however
// many changes arrive in it; nodes nobody listens to wait until they are used,
// and so do nodes whose every listener is paused (a screen not shown), which
// stay built and catch up when a listener resumes.
// An auto-disposed node is dropped at the end of the turn in which its last
// listener or dependant left. Typed definitions live in provider_kinds.h.
#pragma once

#include "database/database_errors.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tamvoria {

class ProviderContainer;
class ProviderRef;
struct ProviderNode;

// The argument of a family member, compared by value.
class FamilyArg {
  public:
    virtual ~FamilyArg() = default;
    virtual size_t hash() const = 0;
    // Only ever asked about an argument of the same family.
    virtual bool equals(const FamilyArg& other) const = 0;
};

enum class Lifetime { longLived, autoDispose };

// What every provider definition shares. Definitions are constants with static
// storage; the container keys its nodes by their address.
class ProviderDefinition {
  public:
    ProviderDefinition(const char* name, Lifetime lifetime) : _name(name), _lifetime(lifetime) {}
    virtual ~ProviderDefinition() = default;
    ProviderDefinition(const ProviderDefinition&) = delete;
    ProviderDefinition& operator=(const ProviderDefinition&) = delete;

    const char* name() const { return _name; }
    bool autoDispose() const { return _lifetime == Lifetime::autoDispose; }

    // Builds the node's value through ref; arg is the family member's argument.
    virtual void build(ProviderRef& ref, const FamilyArg* arg) const = 0;

  private:
    const char* _name;
    Lifetime _lifetime;
};

// A node's identity: a plain provider, or a family with one argument.
struct ProviderKey {
    const ProviderDefinition* definition = nullptr;
    std::shared_ptr<const FamilyArg> arg;
};

// Replaces how one provider is built in one container (tests, device services).
struct ProviderOverride {
    const ProviderDefinition* original = nullptr;
    std::shared_ptr<const ProviderDefinition> replacement;
};

// Raised for misuse of the container: a provider that watches itself, a
// provider that must be given to the container and was not.
class ProviderError : public AppException {
  public:
    using AppException::AppException;
};

using ValueEquality = bool (*)(const void*, const void*);

// Deletes a QObject value when control is back in the event loop, so a value is
// never deleted while one of its own signals is on the stack.
void deleteQObjectLater(QObject* object);

// A handle on one build of one node, for work that finishes later. Once the node
// is rebuilt, invalidated or disposed, the handle is stale and publishes nothing.
class BuildToken {
  public:
    BuildToken() = default;
    bool isCurrent() const;
    // The node's value now (null when stale).
    std::shared_ptr<void> current() const;
    // Replaces the node's value; dependants and listeners follow. False when stale.
    bool publish(std::shared_ptr<void> value) const;
    // The value object changed in place (a state holder published a new state).
    bool touch() const;

  private:
    friend class ProviderRef;
    BuildToken(std::weak_ptr<ProviderNode> node, quint64 generation)
        : _node(std::move(node)), _generation(generation) {}
    std::weak_ptr<ProviderNode> _node;
    quint64 _generation = 0;
};

// What a build sees: the node it builds and the container's other nodes.
class ProviderRef {
  public:
    // A dependency: this node is built again when the watched one changes.
    template <class P> decltype(auto) watch(const P& provider) { return P::view(watchKey(provider.key())); }
    // A one-time look, no dependency.
    template <class P> decltype(auto) read(const P& provider) { return P::view(readKey(provider.key())); }

    // Runs when this build is discarded (rebuild, invalidation, disposal), latest first.
    void onDispose(std::function<void()> action);
    // Context object of this build: connections and watchers made against it end with it.
    QObject* scope();
    BuildToken token() const;
    // Everything this build watched or read so far, kept alive for work running off
    // the UI thread; released on the UI thread whichever thread lets go last.
    std::shared_ptr<const void> keepAlive() const;
    ProviderContainer& container() const { return _container; }

    // The node's value before this build; null on the first build.
    const std::shared_ptr<void>& previous() const { return _previous; }
    // Sets the node's value. With `equal`, a value equal to the previous one keeps
    // the previous object and does not count as a change.
    void setValue(std::shared_ptr<void> value, ValueEquality equal = nullptr);

    std::shared_ptr<void> watchKey(const ProviderKey& key);
    std::shared_ptr<void> readKey(const ProviderKey& key);

  private:
    friend class ProviderContainer;
    ProviderRef(ProviderContainer& container, ProviderNode& node, std::shared_ptr<void> previous)
        : _container(container), _node(node), _previous(std::move(previous)) {}

    ProviderContainer& _container;
    ProviderNode& _node;
    std::shared_ptr<void> _previous;
};

// A listener's registration; closing it (or destroying it) ends the listening.
class ProviderSubscription {
  public:
    ProviderSubscription() = default;
    ProviderSubscription(ProviderSubscription&& other) noexcept { *this = std::move(other); }
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ~ProviderSubscription() { close(); }
    void close();
    bool isActive() const;
    // Paused, the listener is not called and its node is not brought up to date
    // for it; resumed, a change made meanwhile is brought up to date and told at
    // once, inside this call. The node stays alive either way.
    void setPaused(bool paused);

  private:
    friend class ProviderContainer;
    ProviderSubscription(ProviderContainer* container, std::weak_ptr<ProviderNode> node, quint64 id)
        : _container(container), _node(std::move(node)), _id(id) {}
    QPointer<ProviderContainer> _container;
    std::weak_ptr<ProviderNode> _node;
    quint64 _id = 0;
};

// Pauses (a screen hidden) or resumes (shown again) each of `subscriptions`.
void setPaused(std::vector<ProviderSubscription>& subscriptions, bool paused);

class ProviderContainer : public QObject {
    Q_OBJECT
  public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {}, QObject* parent = nullptr);
    ~ProviderContainer() override;

    // The current value, built or brought up to date first. The reference stays
    // valid until the node is rebuilt; copy what you keep.
    template <class P> decltype(auto) read(const P& provider) { return P::view(readKey(provider.key())); }

    // Calls onChange(value) after each change of the provider's value, once per
    // event-loop turn at most, until the subscription closes. The node is built
    // at once and stays alive while listened to.
    template <class P, class F>
    ProviderSubscription listen(const P& provider, F onChange, bool fireImmediately = false) {
        return listenKey(
            provider.key(),
            [onChange = std::move(onChange)](const std::shared_ptr<void>& value) mutable {
                onChange(P::view(value));
            },
            fireImmediately);
    }

    // Discards the value (its disposal actions run now); it is built again when next
    // used, and every node that watches it follows. A family invalidates every member.
    template <class P> void invalidate(const P& provider) {
        if constexpr (requires { P::isFamily; })
            invalidateFamily(provider);
        else
            invalidateKey(provider.key());
    }
    // invalidate, then read.
    template <class P> decltype(auto) refresh(const P& provider) {
        invalidateKey(provider.key());
        return read(provider);
    }

    // Whether the node exists (built, or waiting to be built again).
    template <class P> bool contains(const P& provider) const { return containsKey(provider.key()); }
    int nodeCount() const { return int(_nodes.size()); }

    // ---- type-erased core ----
    std::shared_ptr<void> readKey(const ProviderKey& key);
    void invalidateKey(const ProviderKey& key);
    void invalidateFamily(const ProviderDefinition& family);
    bool containsKey(const ProviderKey& key) const;
    ProviderSubscription listenKey(const ProviderKey& key,
                                   std::function<void(const std::shared_ptr<void>&)> onChange,
                                   bool fireImmediately);
    // A state set from outside; dependants and listeners follow as after a change.
    void replaceValue(const ProviderKey& key, std::shared_ptr<void> value, ValueEquality equal);

  private:
    friend class ProviderRef;
    friend class BuildToken;
    friend class ProviderSubscription;

    struct KeyHash {
        size_t operator()(const ProviderKey& k) const;
    };
    struct KeyEqual {
        bool operator()(const ProviderKey& a, const ProviderKey& b) const;
    };

    std::shared_ptr<ProviderNode> nodeFor(const ProviderKey& key);
    void ensureFresh(ProviderNode& node);
    void rebuild(ProviderNode& node);
    void cancelBuild(ProviderNode& node);
    void dropEdges(ProviderNode& node);
    void dispose(ProviderNode& node);
    void setNodeValue(ProviderNode& node, std::shared_ptr<void> value, ValueEquality equal);
    void publishFromToken(ProviderNode& node, std::shared_ptr<void> value, bool replace);
    void bumpVersion(ProviderNode& node);
    void markDirty(ProviderNode& node);
    void markCheck(ProviderNode& node);
    void markPending(ProviderNode& node);
    void considerDisposal(ProviderNode& node);
    void removeListener(ProviderNode& node, quint64 id);
    void pauseListener(ProviderNode& node, quint64 id, bool paused);
    void scheduleFlush();
    void flush();
    void notifyListeners(ProviderNode& node);
    void disposeAll();

    std::unordered_map<ProviderKey, std::shared_ptr<ProviderNode>, KeyHash, KeyEqual> _nodes;
    std::unordered_map<const ProviderDefinition*, std::shared_ptr<const ProviderDefinition>> _overrides;
    std::vector<std::weak_ptr<ProviderNode>> _pending;
    std::vector<std::weak_ptr<ProviderNode>> _disposeCandidates;
    bool _flushScheduled = false;
    int _callbackDepth = 0;
    quint64 _nextListenerId = 1;
    bool _destroying = false;
};

} // namespace tamvoria
