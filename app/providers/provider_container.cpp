// The container's graph: building, change propagation, the once-per-turn flush
// that brings listened nodes up to date, and disposal.
#include "providers/provider_container.h"

#include "core/logger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>

namespace tamvoria {

// Keeps a graph of values built on demand, where each node records what its build watched and who
// watches it. A read or listen finds or makes the node and runs its definition when needed, which
// pulls its own dependencies in the same way. A change sends only marks down the graph and queues
// the nodes that have an unpaused listener; the flush then rebuilds those, tells their listeners
// and disposes of unobserved candidates. Versions decide whether a rebuild or a call to a listener
// is due, and generations shut out tokens of earlier builds.
struct ProviderNode : std::enable_shared_from_this<ProviderNode> {
    // check means something further up may have changed, so the versions of the dependencies are
    // compared first; dirty means a rebuild is due without comparing.
    enum class Status { unbuilt, building, clean, check, dirty };

    // The node pointer is raw and owns nothing, so an edge and its entry in the other node's
    // dependents have to be unlinked before either node goes.
    struct Edge {
        ProviderNode* node;
        quint64 version;            // the watched node's version this build saw
        std::shared_ptr<void> keep; // the value this build saw
    };
    struct Listener {
        quint64 id;
        // Compared with the node's version before a call, so several changes in one turn reach the
        // listener once, with the latest value.
        quint64 seenVersion;
        std::function<void(const std::shared_ptr<void>&)> onChange;
        bool paused = false;
    };

    ProviderNode(ProviderContainer& c, ProviderKey k, const ProviderDefinition& d)
        : container(c), key(std::move(k)), definition(d) {}

    ProviderContainer& container;
    ProviderKey key;
    const ProviderDefinition& definition; // the override when there is one
    Status status = Status::unbuilt;
    bool rebuildRequested = false; // changed while building
    std::shared_ptr<void> value;
    std::exception_ptr error;
    // Goes up with a new value, an error or a touch, and stays put when an equal value is set;
    // edges and listeners compare against it.
    quint64 version = 0;
    // Goes up in cancelBuild, that is at a rebuild, an invalidation or a disposal, which makes the
    // tokens handed out before it stale.
    quint64 generation = 0;
    std::vector<Edge> deps;
    // Values read without watching. They make no edge and cause no rebuild; they are held so that
    // keepAlive can pass them on.
    std::vector<std::shared_ptr<void>> reads;
    std::vector<ProviderNode*> dependents;
    std::vector<Listener> listeners;
    std::vector<std::function<void()>> disposers;
    QObject* scope = nullptr;
    // Set while the node waits in _pending, so it is not queued twice.
    bool pending = false;

    // This is what holds off automatic disposal: a dependant counts as much as a listener.
    bool observed() const { return !listeners.empty() || !dependents.empty(); }
    // Whether a listener wants each change as it comes; paused ones only keep the node.
    bool followed() const {
        return std::any_of(listeners.begin(), listeners.end(), [](const Listener& l) { return !l.paused; });
    }
};

namespace provider_container_detail {

// Whoever releases a kept value last, its destruction happens on the UI thread:
// values include QObjects and the database handle.
void deleteOnUiThread(std::vector<std::shared_ptr<void>>* bundle) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(
            app, [bundle] { delete bundle; }, Qt::QueuedConnection);
    else
        delete bundle;
}

QString nodeName(const ProviderNode& node) {
    return QString::fromUtf8(node.definition.name());
}

} // namespace provider_container_detail

void deleteQObjectLater(QObject* object) {
    // deleteLater needs an event loop to carry it out; with no application object the deletion is
    // done on the spot.
    if (QCoreApplication::instance())
        object->deleteLater();
    else
        delete object;
}

// ---- BuildToken ------------------------------------------------------------------

bool BuildToken::isCurrent() const {
    const auto node = _node.lock();
    return node && node->generation == _generation;
}

std::shared_ptr<void> BuildToken::current() const {
    const auto node = _node.lock();
    return node && node->generation == _generation ? node->value : nullptr;
}

// A late result from an outdated build is dropped, and false tells the caller so. An accepted
// value is taken without an equality test, so it counts as a change even when it equals the old
// one.
bool BuildToken::publish(std::shared_ptr<void> value) const {
    const auto node = _node.lock();
    if (!node || node->generation != _generation)
        return false;
    node->container.publishFromToken(*node, std::move(value), true);
    return true;
}

// For a value changed in place: the pointer stays, but the version goes up, so dependants rebuild
// and listeners are told.
bool BuildToken::touch() const {
    const auto node = _node.lock();
    if (!node || node->generation != _generation)
        return false;
    node->container.publishFromToken(*node, nullptr, false);
    return true;
}

// ---- ProviderRef -----------------------------------------------------------------

void ProviderRef::onDispose(std::function<void()> action) {
    _node.disposers.push_back(std::move(action));
}

// Made at first use and owned by the current build: cancelBuild deletes it with its children, so
// whatever is parented to it ends with that build.
QObject* ProviderRef::scope() {
    if (!_node.scope)
        _node.scope = new QObject();
    return _node.scope;
}

BuildToken ProviderRef::token() const {
    return BuildToken(_node.weak_from_this(), _node.generation);
}

std::shared_ptr<const void> ProviderRef::keepAlive() const {
    // Copies what the build has watched and read up to this call; a dependency taken afterwards is
    // not in the bundle.
    auto* bundle = new std::vector<std::shared_ptr<void>>();
    for (const auto& edge : _node.deps)
        bundle->push_back(edge.keep);
    bundle->insert(bundle->end(), _node.reads.begin(), _node.reads.end());
    return std::shared_ptr<const void>(bundle, &provider_container_detail::deleteOnUiThread);
}

void ProviderRef::setValue(std::shared_ptr<void> value, ValueEquality equal) {
    _container.setNodeValue(_node, std::move(value), equal);
}

std::shared_ptr<void> ProviderRef::watchKey(const ProviderKey& key) {
    const auto dep = _container.nodeFor(key);
    if (dep.get() == &_node)
        throw ProviderError(
            QStringLiteral("%1 watches itself").arg(provider_container_detail::nodeName(_node)));
    // Brought up to date before the edge is recorded, so the edge holds the version this build
    // really used. A longer cycle ends here too: ensureFresh meets a node that is still building
    // and throws.
    _container.ensureFresh(*dep);
    const bool known = std::any_of(_node.deps.begin(), _node.deps.end(),
                                   [&](const ProviderNode::Edge& e) { return e.node == dep.get(); });
    // A second watch of the same node in one build keeps the first edge, so this node stands only
    // once among the dependents.
    if (!known) {
        _node.deps.push_back({dep.get(), dep->version, dep->value});
        dep->dependents.push_back(&_node);
    }
    // The edge is already in place when the error goes up, so this node is built again once the
    // dependency changes.
    if (dep->error)
        std::rethrow_exception(dep->error);
    return dep->value;
}

std::shared_ptr<void> ProviderRef::readKey(const ProviderKey& key) {
    const auto dep = _container.nodeFor(key);
    if (dep.get() == &_node)
        throw ProviderError(
            QStringLiteral("%1 reads itself").arg(provider_container_detail::nodeName(_node)));
    _container.ensureFresh(*dep);
    // Kept before disposal is considered: nothing observes the node through a read, so it may go
    // at the next flush while this build still works with its value.
    _node.reads.push_back(dep->value);
    _container.considerDisposal(*dep);
    if (dep->error)
        std::rethrow_exception(dep->error);
    return dep->value;
}

// ---- ProviderSubscription --------------------------------------------------------

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
    // The subscription held so far is closed first, or its listener would stay on the node with
    // nobody left to remove it. The source is emptied so that only one object closes the id;
    // assigning to itself must skip all this, or it would close itself.
    if (this != &other) {
        close();
        _container = other._container;
        _node = std::move(other._node);
        _id = other._id;
        other._container = nullptr;
        other._node.reset();
        other._id = 0;
    }
    return *this;
}

void ProviderSubscription::close() {
    // Once the node is disposed of, the lock gives null and there is nothing to remove. Clearing
    // both members makes a second close do nothing.
    const auto node = _node.lock();
    if (_container && node)
        _container->removeListener(*node, _id);
    _node.reset();
    _container = nullptr;
}

void ProviderSubscription::setPaused(bool paused) {
    const auto node = _node.lock();
    if (_container && node)
        _container->pauseListener(*node, _id, paused);
}

void setPaused(std::vector<ProviderSubscription>& subscriptions, bool paused) {
    // By index: a listener told at its resumption may add a subscription.
    for (size_t i = 0; i < subscriptions.size(); ++i)
        subscriptions[i].setPaused(paused);
}

bool ProviderSubscription::isActive() const {
    return _container && !_node.expired();
}

// ---- ProviderContainer -----------------------------------------------------------

size_t ProviderContainer::KeyHash::operator()(const ProviderKey& k) const {
    // Must agree with KeyEqual: arguments that equals() takes for the same have to return the same
    // hash(), or one key would get two nodes.
    const size_t base = std::hash<const void*>()(k.definition);
    return k.arg ? base ^ (k.arg->hash() + 0x9e3779b97f4a7c15ULL + (base << 6) + (base >> 2)) : base;
}

bool ProviderContainer::KeyEqual::operator()(const ProviderKey& a, const ProviderKey& b) const {
    if (a.definition != b.definition || bool(a.arg) != bool(b.arg))
        return false;
    return !a.arg || a.arg == b.arg || a.arg->equals(*b.arg);
}

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides, QObject* parent)
    : QObject(parent) {
    for (auto& o : overrides)
        _overrides[o.original] = std::move(o.replacement);
}

ProviderContainer::~ProviderContainer() {
    // Set first, so that scheduleFlush queues nothing more on this object and cancelBuild deletes
    // scopes directly instead of leaving them to the event loop.
    _destroying = true;
    disposeAll();
    // Values that are QObjects were handed to deleteLater; end them with the container.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::shared_ptr<ProviderNode> ProviderContainer::nodeFor(const ProviderKey& key) {
    if (const auto it = _nodes.find(key); it != _nodes.end())
        return it->second;
    // The node is stored under the original key, so callers find it whether or not it is
    // overridden; the build, the name and the auto-dispose rule come from the replacement.
    const auto o = _overrides.find(key.definition);
    const ProviderDefinition& definition = o != _overrides.end() ? *o->second : *key.definition;
    auto node = std::make_shared<ProviderNode>(*this, key, definition);
    _nodes.emplace(key, node);
    return node;
}

bool ProviderContainer::containsKey(const ProviderKey& key) const {
    return _nodes.count(key) > 0;
}

void ProviderContainer::ensureFresh(ProviderNode& node) {
    using S = ProviderNode::Status;
    switch (node.status) {
    case S::clean:
        return;
    case S::building:
        throw ProviderError(
            QStringLiteral("%1 depends on itself").arg(provider_container_detail::nodeName(node)));
    case S::check: {
        // Copied: bringing a dependency up to date may mark this node again.
        const auto deps = node.deps;
        // Goes in the order the build watched them and stops at the first one that moved, since
        // the new build may no longer watch the rest.
        for (const auto& edge : deps) {
            ensureFresh(*edge.node);
            if (edge.node->version != edge.version) {
                node.status = S::dirty;
                break;
            }
        }
        // No dependency moved. Say A watches B and B watches C: C changes, B is rebuilt but sets
        // an equal value, so B stays at version 4, the 4 that A's edge saw, and A turns clean
        // without a build.
        if (node.status == S::check) {
            node.status = S::clean;
            return;
        }
        break;
    }
    case S::unbuilt:
    case S::dirty:
        break;
    }
    rebuild(node);
}

void ProviderContainer::rebuild(ProviderNode& node) {
    using S = ProviderNode::Status;
    // The build runs the definition's own code; this keeps the node alive even if it leaves the
    // map meanwhile.
    const auto keep = node.shared_from_this();
    cancelBuild(node);
    // The new build's edges are in place before the old ones go, so a node watched
    // by both builds is never taken for unobserved in between.
    auto oldDeps = std::move(node.deps);
    // Held until this function returns, so values the previous build read outlast the new build.
    auto oldReads = std::move(node.reads);
    node.deps.clear();
    node.reads.clear();
    node.status = S::building;
    node.rebuildRequested = false;
    ProviderRef ref(*this, node, node.value);
    try {
        node.definition.build(ref, node.key.arg.get());
    } catch (...) {
        // The error takes the value's place and raises the version, so dependants rebuild and meet
        // the error in their own watch. Edges made before the throw stay, which lets a later
        // change start another try.
        node.value.reset();
        node.error = std::current_exception();
        bumpVersion(node);
    }
    for (const auto& edge : oldDeps) {
        const bool still = std::any_of(node.deps.begin(), node.deps.end(),
                                       [&](const ProviderNode::Edge& e) { return e.node == edge.node; });
        if (still)
            continue;
        auto& list = edge.node->dependents;
        list.erase(std::remove(list.begin(), list.end(), &node), list.end());
        considerDisposal(*edge.node);
    }
    // A change that came during the build could not mark the node dirty and only left this
    // request. Ending as clean would hide it and leave the node on old data.
    node.status = node.rebuildRequested ? S::dirty : S::clean;
    if (node.rebuildRequested)
        markPending(node);
}

void ProviderContainer::cancelBuild(ProviderNode& node) {
    // Raised before the disposers run, so a token of the ending build that is used from one of
    // them is already refused.
    ++node.generation;
    auto disposers = std::move(node.disposers);
    node.disposers.clear();
    // Last registered, first run, so an action can still use what was set up before it. One that
    // throws a std::exception is logged and the others still run.
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
        try {
            (*it)();
        } catch (const std::exception& e) {
            Logger::error(
                QStringLiteral("Disposing %1 failed").arg(provider_container_detail::nodeName(node)),
                QString::fromUtf8(e.what()));
        }
    }
    if (QObject* scope = std::exchange(node.scope, nullptr)) {
        // A signal of one of its children may be on the stack; never delete under it.
        if (_callbackDepth > 0 && !_destroying)
            scope->deleteLater();
        else
            delete scope;
    }
}

void ProviderContainer::dropEdges(ProviderNode& node) {
    // The edges leave the node before the other side is unlinked. Dependencies are only put
    // forward for disposal, so a chain comes apart step by step: disposing A frees B, and B goes
    // in flush's next batch.
    auto deps = std::move(node.deps);
    node.deps.clear();
    node.reads.clear();
    for (const auto& edge : deps) {
        auto& list = edge.node->dependents;
        list.erase(std::remove(list.begin(), list.end(), &node), list.end());
        considerDisposal(*edge.node);
    }
}

void ProviderContainer::dispose(ProviderNode& node) {
    // Erasing the map entry below may drop the last other owner, and the key passed to erase lives
    // inside the node.
    const auto keep = node.shared_from_this();
    cancelBuild(node);
    dropEdges(node);
    // A listener may own its own subscription (a one-time wait for a value):
    // destroying it closes that subscription, which must not find the list
    // it is being destroyed from. The listeners go last, off the node.
    auto listeners = std::exchange(node.listeners, {});
    node.status = ProviderNode::Status::unbuilt;
    _nodes.erase(node.key);
    // Dependants (a long-lived node's stale edge) lose the value they were built on.
    for (ProviderNode* d : std::exchange(node.dependents, {})) {
        auto& deps = d->deps;
        deps.erase(std::remove_if(deps.begin(), deps.end(), [&](const auto& e) { return e.node == &node; }),
                   deps.end());
        markDirty(*d);
    }
    node.value.reset();
    listeners.clear();
}

void ProviderContainer::setNodeValue(ProviderNode& node, std::shared_ptr<void> value, ValueEquality equal) {
    // An equal value keeps the old object and version, so nobody is told. A node in error skips
    // the test, because the error has to be cleared and its end announced; without a comparison
    // function each set counts as a change.
    if (equal && node.value && value && !node.error && equal(node.value.get(), value.get()))
        return;
    node.value = std::move(value);
    node.error = nullptr;
    bumpVersion(node);
}

void ProviderContainer::publishFromToken(ProviderNode& node, std::shared_ptr<void> value, bool replace) {
    ++_callbackDepth;
    if (replace)
        setNodeValue(node, std::move(value), nullptr);
    else
        bumpVersion(node);
    // During its own build the node's dependants are already marked or absent.
    if (node.status != ProviderNode::Status::building)
        for (ProviderNode* d : std::vector<ProviderNode*>(node.dependents))
            markDirty(*d);
    --_callbackDepth;
}

// Queues only the node itself. Marking dependants is left to the callers, since in a rebuild
// reached through ensureFresh the dependants compare versions themselves.
void ProviderContainer::bumpVersion(ProviderNode& node) {
    ++node.version;
    if (node.followed())
        markPending(node);
}

void ProviderContainer::markDirty(ProviderNode& node) {
    using S = ProviderNode::Status;
    if (node.status == S::building) {
        node.rebuildRequested = true;
        return;
    }
    // An unbuilt node has nothing to renew, and a dirty one has already passed its mark on.
    if (node.status != S::clean && node.status != S::check)
        return;
    node.status = S::dirty;
    if (node.followed())
        markPending(node);
    // Dependants are marked check, not dirty, because this node may yet come out equal and spare
    // them a build.
    for (ProviderNode* d : node.dependents)
        markCheck(*d);
}

void ProviderContainer::markCheck(ProviderNode& node) {
    using S = ProviderNode::Status;
    if (node.status == S::building) {
        node.rebuildRequested = true;
        return;
    }
    // Stopping at a node already marked keeps shared paths from being walked again: if B and C
    // both watch D and A watches both, A's dependants are visited once.
    if (node.status != S::clean)
        return;
    node.status = S::check;
    if (node.followed())
        markPending(node);
    for (ProviderNode* d : node.dependents)
        markCheck(*d);
}

void ProviderContainer::markPending(ProviderNode& node) {
    if (!node.pending) {
        node.pending = true;
        _pending.push_back(node.weak_from_this());
    }
    scheduleFlush();
}

void ProviderContainer::considerDisposal(ProviderNode& node) {
    // Only a proposal: flush asks again, so a node that gains a listener or dependant before then
    // stays, as when one screen closes and the next opens on the same value.
    if (node.definition.autoDispose() && !node.observed()) {
        _disposeCandidates.push_back(node.weak_from_this());
        scheduleFlush();
    }
}

void ProviderContainer::scheduleFlush() {
    if (_flushScheduled || _destroying)
        return;
    _flushScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}

void ProviderContainer::flush() {
    // Cleared at the start, so that a change made during the flush can queue another.
    _flushScheduled = false;
    // A listener that invalidates what it listens to every time would loop forever.
    for (int round = 0; round < 100 && !_pending.empty(); ++round) {
        // Taken out whole, since rebuilds and callbacks may add to _pending; what they add waits
        // for the next round.
        const auto batch = std::exchange(_pending, {});
        for (const auto& weak : batch) {
            const auto node = weak.lock();
            if (!node)
                continue;
            // Cleared before the work, so that a change made by the rebuild or a callback queues
            // the node again.
            node->pending = false;
            // With no unpaused listener left the node keeps its mark and is brought up to date at
            // the next read or resumption.
            if (!node->followed())
                continue;
            ensureFresh(*node);
            notifyListeners(*node);
        }
    }
    while (!_disposeCandidates.empty()) {
        const auto batch = std::exchange(_disposeCandidates, {});
        // A node may stand here more than once; after its disposal the weak pointer gives null and
        // the repeat is skipped.
        for (const auto& weak : batch) {
            const auto node = weak.lock();
            if (node && !node->observed() && node->status != ProviderNode::Status::building)
                dispose(*node);
        }
    }
    // What is left after 100 rounds, or was queued during the disposals, waits for another turn,
    // so other events are handled in between.
    if (!_pending.empty())
        scheduleFlush();
}

void ProviderContainer::notifyListeners(ProviderNode& node) {
    const auto keep = node.shared_from_this();
    // Ids rather than iterators, because a callback may add or remove listeners and so move the
    // vector.
    std::vector<quint64> ids;
    for (const auto& l : node.listeners)
        ids.push_back(l.id);
    for (const quint64 id : ids) {
        const auto it = std::find_if(node.listeners.begin(), node.listeners.end(),
                                     [&](const auto& l) { return l.id == id; });
        if (it == node.listeners.end() || it->paused || it->seenVersion == node.version)
            continue;
        // Noted before the call, so a nested notification does not tell this listener the same
        // version again.
        it->seenVersion = node.version;
        // A listener is not called for an error; it is rethrown here only to get its text into the
        // log.
        if (node.error) {
            try {
                std::rethrow_exception(node.error);
            } catch (const std::exception& e) {
                Logger::error(QStringLiteral("%1 failed").arg(provider_container_detail::nodeName(node)),
                              QString::fromUtf8(e.what()));
            } catch (...) {
                Logger::error(QStringLiteral("%1 failed").arg(provider_container_detail::nodeName(node)));
            }
            continue;
        }
        // Copied: the callback may close its own subscription.
        auto onChange = it->onChange;
        // Held by this copy, the value lasts through the callback even if the callback replaces it
        // on the node.
        const auto value = node.value;
        try {
            onChange(value);
        } catch (const std::exception& e) {
            Logger::error(
                QStringLiteral("A listener of %1 failed").arg(provider_container_detail::nodeName(node)),
                QString::fromUtf8(e.what()));
        }
    }
}

std::shared_ptr<void> ProviderContainer::readKey(const ProviderKey& key) {
    const auto node = nodeFor(key);
    ensureFresh(*node);
    // Reading does not observe, so an auto-dispose node nobody takes up by the next flush is
    // dropped and built anew at a later read.
    considerDisposal(*node);
    if (node->error)
        std::rethrow_exception(node->error);
    return node->value;
}

void ProviderContainer::invalidateKey(const ProviderKey& key) {
    const auto it = _nodes.find(key);
    if (it == _nodes.end())
        return;
    ProviderNode& node = *it->second;
    using S = ProviderNode::Status;
    if (node.status == S::unbuilt)
        return;
    // Runs now, not at the next build: the disposers and the scope end at once and late results
    // are refused. The old value stays on the node until it is rebuilt.
    cancelBuild(node);
    if (node.status == S::building) {
        node.rebuildRequested = true;
        return;
    }
    node.status = S::dirty;
    if (node.followed())
        markPending(node);
    for (ProviderNode* d : std::vector<ProviderNode*>(node.dependents))
        markCheck(*d);
}

void ProviderContainer::invalidateFamily(const ProviderDefinition& family) {
    // Collected first, because invalidating runs disposers, and these may add or remove nodes
    // while _nodes is being walked.
    std::vector<ProviderKey> keys;
    for (const auto& [key, node] : _nodes)
        if (key.definition == &family)
            keys.push_back(key);
    for (const auto& key : keys)
        invalidateKey(key);
}

ProviderSubscription ProviderContainer::listenKey(const ProviderKey& key,
                                                  std::function<void(const std::shared_ptr<void>&)> onChange,
                                                  bool fireImmediately) {
    const auto node = nodeFor(key);
    const quint64 id = _nextListenerId++;
    // Added before the build, so the node already counts as observed while it is brought up to
    // date.
    node->listeners.push_back({id, 0, std::move(onChange)});
    ensureFresh(*node);
    // Looked up again, since the build may have added listeners and moved the vector.
    const auto it = std::find_if(node->listeners.begin(), node->listeners.end(),
                                 [&](const auto& l) { return l.id == id; });
    // The first build queued the node, as it had a listener. With version 1 noted as seen, the
    // coming flush finds nothing new and does not call a second time.
    it->seenVersion = node->version;
    if (fireImmediately && !node->error) {
        auto call = it->onChange;
        call(node->value);
    }
    return ProviderSubscription(this, node, id);
}

void ProviderContainer::pauseListener(ProviderNode& node, quint64 id, bool paused) {
    const auto keep = node.shared_from_this();
    const auto listener = [&] {
        return std::find_if(node.listeners.begin(), node.listeners.end(), [&](const auto& l) { return l.id == id; });
    };
    auto it = listener();
    if (it == node.listeners.end() || it->paused == paused)
        return;
    it->paused = paused;
    if (paused)
        return;
    // What changed meanwhile is brought up to date and told now, before the
    // caller (a screen being shown) paints what it last heard.
    ensureFresh(node);
    it = listener();
    // Five changes during the pause give one call, with the last value. An error gives none, and a
    // listener the rebuild removed is left alone.
    if (it == node.listeners.end() || it->seenVersion == node.version || node.error)
        return;
    it->seenVersion = node.version;
    auto call = it->onChange;
    call(node.value);
}

void ProviderContainer::removeListener(ProviderNode& node, quint64 id) {
    auto& list = node.listeners;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.id == id; }),
               list.end());
    considerDisposal(node);
}

void ProviderContainer::replaceValue(const ProviderKey& key, std::shared_ptr<void> value,
                                     ValueEquality equal) {
    const auto node = nodeFor(key);
    // Built first, so the replacement lands on a finished build; on an unbuilt node the next read
    // would run the build and overwrite it.
    ensureFresh(*node);
    const quint64 before = node->version;
    setNodeValue(*node, std::move(value), equal);
    // An unchanged version means the value was equal and not taken, so dependants are left as they
    // are.
    if (node->version != before)
        for (ProviderNode* d : std::vector<ProviderNode*>(node->dependents))
            markDirty(*d);
}

void ProviderContainer::disposeAll() {
    // Dependants first: a value never outlives what it was built over.
    while (!_nodes.empty()) {
        ProviderNode* leaf = nullptr;
        // Searched afresh each time, because each disposal unlinks the node and can turn its
        // dependencies into leaves. If none is found, the first node is taken so that the loop
        // still ends.
        for (const auto& [key, node] : _nodes)
            if (node->dependents.empty()) {
                leaf = node.get();
                break;
            }
        if (!leaf)
            leaf = _nodes.begin()->second.get();
        dispose(*leaf);
    }
}

} // namespace tamvoria
