// The container's machinery on providers of its own: caching, the invalidation
// cascade, equal values that stop a cascade, families and their disposal,
// asynchronous values that keep their data while reloading, stale results
// dropped, one recomputation per burst, lazy recomputation of unobserved values.
#include "provider_test_support.h"
#include "providers/future_provider.h"
#include "providers/provider_await.h"

#include <QPromise>

namespace tamvoria::test {
namespace provider_container_tests {

// What the providers below did, reset by each test.
struct Probe {
    // Keyed by the name given to count; a name never built reads as 0.
    std::map<std::string, int> builds;
    std::vector<std::string> disposed;
    // Shared, because a build returns only the future and the test must still be able to complete
    // the promise later, even after that build was replaced or disposed.
    std::vector<std::shared_ptr<QPromise<int>>> promises; // pending futures, in build order
};
// Global because the builders below are lambdas without captures in namespace-scope constants.
// Containers in the same test therefore add to the same counts.
Probe probe;

// Called first in a builder. The disposal action is registered anew by every build, so each build
// that is replaced or dropped adds one entry to disposed.
void count(const char* name, ProviderRef& ref) {
    ++probe.builds[name];
    ref.onDispose([name] { probe.disposed.push_back(name); });
}

const StateProvider<int> sourceState{"sourceState", [](ProviderRef&) { return 1; }};

// Maps many states to one value: 1 and 3 both give 1, which lets a test change the state without
// changing what the text provider sees.
const ValueProvider<int> parityValue{"parityValue", [](ProviderRef& ref) {
                                         count("parity", ref);
                                         return ref.watch(sourceState) % 2;
                                     }};

// Watches the parity and not the state itself, so it is built again only when the parity differs.
const ValueProvider<QString> parityText{"parityText", [](ProviderRef& ref) {
                                            count("text", ref);
                                            return ref.watch(parityValue) ? QStringLiteral("odd")
                                                                          : QStringLiteral("even");
                                        }};

// Gives a different result for every different state, so no change is hidden from its listeners.
const ValueProvider<int> doubled{"doubled", [](ProviderRef& ref) {
                                     count("doubled", ref);
                                     return ref.watch(sourceState) * 2;
                                 }};

// Keyed by (text, optional date): every distinct pair is its own member.
using Key = std::tuple<QString, std::optional<QDate>>;
const ValueFamily<QString, Key> labelFamily{"labelFamily",
                                            [](ProviderRef& ref, const Key& key) {
                                                // Every key counts under the same name, so the
                                                // number of builds is the number of members built,
                                                // whatever their keys.
                                                count("label", ref);
                                                const auto& [text, date] = key;
                                                return text +
                                                       (date ? date->toString(Qt::ISODate) : QString());
                                            },
                                            Lifetime::autoDispose};

// Has no lifetime argument, unlike labelFamily, and its members stay without a listener.
const ValueFamily<int, int> squareFamily{"squareFamily", [](ProviderRef& ref, const int& n) {
                                             count("square", ref);
                                             return n * n;
                                         }};

// A future per build whose completion the test controls.
const FutureProvider<int> pendingFuture{"pendingFuture", [](ProviderRef& ref) {
                                            count("future", ref);
                                            // Watching the state makes each change start another
                                            // build with its own promise, while the earlier
                                            // promise stays open for the test to finish late.
                                            ref.watch(sourceState);
                                            auto promise = std::make_shared<QPromise<int>>();
                                            promise->start();
                                            probe.promises.push_back(promise);
                                            return promise->future();
                                        }};

// Ignores its key and shares the promise list with pendingFuture, so an index into promises
// follows build order across both.
const FutureFamily<int, int> pendingDetail{"pendingDetail",
                                           [](ProviderRef& ref, const int&) {
                                               count("detail", ref);
                                               auto promise = std::make_shared<QPromise<int>>();
                                               promise->start();
                                               probe.promises.push_back(promise);
                                               return promise->future();
                                           },
                                           Lifetime::autoDispose};

const FutureProvider<int> readyAnswer{"readyAnswer", [](ProviderRef& ref) {
                                          count("ready", ref);
                                          return readyFuture(ref.watch(sourceState) + 100);
                                      }};

// A negative state throws inside the builder, before any future exists; this is a different path
// from a future that finishes with an exception.
const FutureProvider<int> failingAnswer{"failingAnswer", [](ProviderRef& ref) -> QFuture<int> {
                                            if (ref.watch(sourceState) < 0)
                                                throw AppException(QStringLiteral("سالب"));
                                            return readyFuture(ref.watch(sourceState));
                                        }};

// The lambda names the constant it initialises, which is fine because it runs only on a later
// read. Watching itself is the shortest possible cycle.
const ValueProvider<int> loopA{"loopA", [](ProviderRef& ref) { return ref.watch(loopA); }};

const ValueProvider<int> brokenValue{"brokenValue",
                                     [](ProviderRef&) -> int { throw AppException(QStringLiteral("تعذر")); }};
const ValueProvider<int> overBroken{"overBroken",
                                    [](ProviderRef& ref) { return ref.watch(brokenValue) + 1; }};

class ProviderContainerTest : public ::testing::Test {
  protected:
    // The fixture's container is destroyed after TearDown, and its disposal actions then still
    // write to the probe, so the reset there is not enough for the next test.
    void SetUp() override { probe = Probe(); }
    void TearDown() override {
        // Ends what a test left pending while the container still exists. A QPromise destroyed
        // unfinished would cancel its future instead.
        for (auto& p : probe.promises)
            if (!p->future().isFinished())
                p->finish();
        probe = Probe();
    }
    // Completes the n-th pending future (in build order) with value.
    static void complete(size_t n, int value) {
        // at() throws if the n-th build has not happened yet. The result has to go in before
        // finish, because a finished future accepts no more.
        probe.promises.at(n)->addResult(value);
        probe.promises.at(n)->finish();
    }
    ProviderContainer container;
};

TEST_F(ProviderContainerTest, ValuesAreBuiltLazilyOnceAndCachedPerContainer) {
    // Asking whether a value is present does not build it.
    EXPECT_FALSE(container.contains(doubled));
    EXPECT_EQ(container.read(doubled), 2);
    EXPECT_EQ(container.read(doubled), 2);
    EXPECT_EQ(probe.builds["doubled"], 1);
    ProviderContainer other;
    EXPECT_EQ(other.read(doubled), 2);
    EXPECT_EQ(probe.builds["doubled"], 2);
}

TEST_F(ProviderContainerTest, InvalidationCascadesToEveryWatcherWhenNextUsed) {
    EXPECT_EQ(container.read(parityText), QStringLiteral("odd"));
    container.invalidate(sourceState);
    // The state is built again from its initial value, and so everything over it.
    EXPECT_EQ(container.read(parityText), QStringLiteral("odd"));
    setState(container, sourceState, 4);
    EXPECT_EQ(container.read(parityText), QStringLiteral("even"));
    // Two builds each: the first read and the one after the state became 4. The invalidated state
    // came back as 1, equal to the old value, so that read rebuilt neither of them.
    EXPECT_EQ(probe.builds["parity"], 2);
    EXPECT_EQ(probe.builds["text"], 2);
    // The replaced build's disposal actions ran; the current one's have not.
    EXPECT_EQ(probe.disposed, (std::vector<std::string>{"parity", "text"}));
    container.invalidate(parityValue);
    // The last entry was "text" before this call, so the disposal ran inside invalidate and did
    // not wait for another read.
    EXPECT_EQ(probe.disposed.back(), "parity");
}

TEST_F(ProviderContainerTest, AnEqualValueStopsTheCascade) {
    EXPECT_EQ(container.read(parityText), QStringLiteral("odd"));
    setState(container, sourceState, 3);
    EXPECT_EQ(container.read(parityText), QStringLiteral("odd"));
    // The state goes from 1 to 3. The parity has to be built again to find out that it is still 1,
    // and the text over it is then left alone.
    EXPECT_EQ(probe.builds["parity"], 2);
    EXPECT_EQ(probe.builds["text"], 1);
}

TEST_F(ProviderContainerTest, UnobservedValuesRecomputeOnlyWhenUsedAgain) {
    // A read caches the value but leaves no listener, so nothing asks for it while the state
    // changes.
    container.read(doubled);
    for (int v : {2, 3, 4})
        setState(container, sourceState, v);
    pump();
    EXPECT_EQ(probe.builds["doubled"], 1);
    // Only the last state counts: 4 * 2 = 8, with the values for 2 and 3 never computed.
    EXPECT_EQ(container.read(doubled), 8);
    EXPECT_EQ(probe.builds["doubled"], 2);
}

TEST_F(ProviderContainerTest, ListenersHearOnceAfterABurstOfChangesInOneTurn) {
    std::vector<int> heard;
    auto sub = container.listen(doubled, [&](int v) { heard.push_back(v); });
    for (int v : {2, 3, 4})
        setState(container, sourceState, v);
    EXPECT_TRUE(heard.empty()); // nothing before the event loop turns
    pump();
    // The starting value 2 is missing because listening does not report the value it finds. The
    // burst gives a single notice with 4 * 2, and the two builds are the one made on listening and
    // one for the whole burst.
    EXPECT_EQ(heard, std::vector<int>{8});
    EXPECT_EQ(probe.builds["doubled"], 2);
    sub.close();
    setState(container, sourceState, 5);
    pump();
    EXPECT_EQ(heard, std::vector<int>{8});
}

// A screen behind another tab pauses its listeners: its values are neither
// built again nor told while changes come, and stay built; resumed, the
// listener hears the latest value at once, inside the call.
TEST_F(ProviderContainerTest, APausedListenerKeepsItsValueAndHearsTheLatestWhenResumed) {
    std::vector<int> heard;
    auto sub = container.listen(doubled, [&](int v) { heard.push_back(v); });
    // An auto-disposed member with this as its only listener, so it would go away if pausing
    // counted as leaving.
    auto detail = container.listen(pendingDetail(7), [](const AsyncValue<int>&) {});
    sub.setPaused(true);
    detail.setPaused(true);
    for (int v : {2, 3, 4})
        setState(container, sourceState, v);
    pump();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(probe.builds["doubled"], 1);
    EXPECT_TRUE(container.contains(pendingDetail(7))) << "a paused listener keeps its value";
    EXPECT_TRUE(probe.disposed.empty());

    sub.setPaused(false);
    // Checked before any pump, since resuming has to deliver inside the call. The pump that
    // follows shows that the notice is not repeated by the event loop.
    EXPECT_EQ(heard, std::vector<int>{8});
    EXPECT_EQ(probe.builds["doubled"], 2);
    pump();
    EXPECT_EQ(heard, std::vector<int>{8});

    // Resumed with nothing new: nothing is built and nothing told.
    sub.setPaused(true);
    sub.setPaused(false);
    EXPECT_EQ(heard, std::vector<int>{8});
    EXPECT_EQ(probe.builds["doubled"], 2);
    // Followed again as before.
    setState(container, sourceState, 5);
    pump();
    EXPECT_EQ(heard, (std::vector<int>{8, 10}));
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeyedByValueAndDisposedWhenTheLastListenerLeaves) {
    const QDate day(2025, 3, 5);
    auto a = container.listen(labelFamily(QStringLiteral("x"), day), [](const QString&) {});
    // The same date built separately, to show that keys compare by value: this listener shares a's
    // member, so three listeners make two builds.
    auto b = container.listen(labelFamily(QStringLiteral("x"), QDate(2025, 3, 5)), [](const QString&) {});
    auto c = container.listen(labelFamily(QStringLiteral("x"), std::nullopt), [](const QString&) {});
    EXPECT_EQ(container.read(labelFamily(QStringLiteral("x"), day)), QStringLiteral("x2025-03-05"));
    EXPECT_EQ(container.read(labelFamily(QStringLiteral("x"), std::nullopt)), QStringLiteral("x"));
    EXPECT_EQ(probe.builds["label"], 2);

    a.close();
    pump();
    EXPECT_TRUE(container.contains(labelFamily(QStringLiteral("x"), day))); // b still listens
    b.close();
    c.close();
    // Disposal waits for a turn of the event loop, so the members can be checked only after this.
    pump();
    EXPECT_FALSE(container.contains(labelFamily(QStringLiteral("x"), day)));
    EXPECT_FALSE(container.contains(labelFamily(QStringLiteral("x"), std::nullopt)));
    // One entry for each member, not one for each of the three listeners.
    EXPECT_EQ(probe.disposed, (std::vector<std::string>{"label", "label"}));

    // Observed again: computed afresh.
    auto again = container.listen(labelFamily(QStringLiteral("x"), day), [](const QString&) {});
    EXPECT_EQ(probe.builds["label"], 3);
}

TEST_F(ProviderContainerTest, LongLivedFamilyMembersStayAndInvalidateOneOrAll) {
    EXPECT_EQ(container.read(squareFamily(3)), 9);
    EXPECT_EQ(container.read(squareFamily(4)), 16);
    pump();
    EXPECT_TRUE(container.contains(squareFamily(3)));
    container.invalidate(squareFamily(3));
    container.read(squareFamily(3));
    container.read(squareFamily(4));
    // Two first builds plus member 3 alone. Invalidating the whole family then rebuilds both,
    // which makes 5.
    EXPECT_EQ(probe.builds["square"], 3);
    container.invalidate(squareFamily);
    container.read(squareFamily(3));
    container.read(squareFamily(4));
    EXPECT_EQ(probe.builds["square"], 5);
}

TEST_F(ProviderContainerTest, FutureKeepsItsLastDataWhileReloadingAndAfterAFailure) {
    std::vector<AsyncStatus> heard;
    auto sub =
        container.listen(pendingFuture, [&](const AsyncValue<int>& v) { heard.push_back(v.status()); });
    const auto& first = container.read(pendingFuture);
    EXPECT_TRUE(first.isLoading());
    EXPECT_FALSE(first.hasValue());
    // Promise 0 belongs to the first build; the state change below starts the second build, whose
    // promise is number 1.
    complete(0, 10);
    pump();
    EXPECT_EQ(container.read(pendingFuture).value(), 10);

    setState(container, sourceState, 2);
    pump();
    const auto reloading = container.read(pendingFuture);
    EXPECT_TRUE(reloading.isLoading());
    ASSERT_TRUE(reloading.hasValue());
    EXPECT_EQ(reloading.value(), 10);

    probe.promises.at(1)->setException(std::make_exception_ptr(AppException(QStringLiteral("فشل"))));
    probe.promises.at(1)->finish();
    pump();
    const auto failed = container.read(pendingFuture);
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(failed.value(), 10);
    // The first loading state is not heard, because it was already there when listening began.
    // Each later step is told once, including the reload that still carries the value 10.
    EXPECT_EQ(heard, (std::vector{AsyncStatus::data, AsyncStatus::loading, AsyncStatus::error}));
}

TEST_F(ProviderContainerTest, AResultOfASupersededComputationIsDropped) {
    auto sub = container.listen(pendingFuture, [](const AsyncValue<int>&) {});
    setState(container, sourceState, 2);
    // The listener makes this turn start the second build, so promise 0 belongs to state 1 and
    // promise 1 to state 2.
    pump();
    ASSERT_EQ(probe.promises.size(), 2u);
    complete(1, 20);
    pump();
    complete(0, 10); // started under the old state, finishing last
    pump();
    EXPECT_EQ(container.read(pendingFuture).value(), 20);
    EXPECT_EQ(container.read(pendingFuture).status(), AsyncStatus::data);
}

TEST_F(ProviderContainerTest, AResultAfterDisposalIsDroppedAndTheNextListenerStartsAfresh) {
    auto sub = container.listen(pendingDetail(7), [](const AsyncValue<int>&) {});
    sub.close();
    pump();
    EXPECT_FALSE(container.contains(pendingDetail(7)));
    // The probe still holds the promise, so it can finish although its member is gone. The value
    // 70 must not show up in the new member, which starts without data, unlike a reload.
    complete(0, 70);
    pump();
    auto again = container.listen(pendingDetail(7), [](const AsyncValue<int>&) {});
    EXPECT_TRUE(container.read(pendingDetail(7)).isLoading());
    EXPECT_FALSE(container.read(pendingDetail(7)).hasValue());
    EXPECT_EQ(probe.builds["detail"], 2);
}

TEST_F(ProviderContainerTest, AFinishedFutureIsDataAtOnceAndBuildErrorsBecomeTheErrorState) {
    // Read without turning the event loop: a future that is already finished skips the loading
    // state, and 1 + 100 gives 101.
    EXPECT_EQ(container.read(readyAnswer).status(), AsyncStatus::data);
    EXPECT_EQ(container.read(readyAnswer).value(), 101);

    setState(container, sourceState, -1);
    // The read itself does not throw; the builder's exception is kept in the returned state.
    const auto& failed = container.read(failingAnswer);
    ASSERT_TRUE(failed.hasError());
    // Rethrowing checks that the exception kept its type, since any other type would escape this
    // handler and fail the test.
    try {
        std::rethrow_exception(failed.error());
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("سالب"));
    }
}

TEST_F(ProviderContainerTest, ValueErrorsReachWatchersAndCyclesAreRefused) {
    // A plain value has no error state to hold the exception, so read throws it, and it passes
    // through the provider watching it as well.
    EXPECT_THROW(container.read(brokenValue), AppException);
    EXPECT_THROW(container.read(overBroken), AppException);
    // Watching itself ends in an error of its own kind instead of endless recursion.
    EXPECT_THROW(container.read(loopA), ProviderError);
}

TEST_F(ProviderContainerTest, OverridesReplaceHowAProviderIsBuilt) {
    ProviderContainer overridden({sourceState.overrideWithValue(21)});
    // The override replaces only the state, and doubled is built over it as usual: 21 * 2 = 42.
    // The fixture's container still starts from 1.
    EXPECT_EQ(overridden.read(doubled), 42);
    EXPECT_EQ(container.read(doubled), 2);
}

TEST_F(ProviderContainerTest, DisposalRunsEveryActionWhenTheContainerEnds) {
    {
        ProviderContainer shortLived;
        shortLived.read(parityText);
        shortLived.read(squareFamily(2));
    }
    // Dependants before what they were built over.
    EXPECT_EQ(probe.disposed.size(), 3u);
    EXPECT_LT(std::find(probe.disposed.begin(), probe.disposed.end(), "text"),
              std::find(probe.disposed.begin(), probe.disposed.end(), "parity"));
}

TEST_F(ProviderContainerTest, AWaitForAValueStillPendingWhenTheContainerEndsIsDroppedCleanly) {
    QFuture<int> waited;
    {
        ProviderContainer shortLived;
        // The wait's listener owns its own subscription until the value comes.
        waited = loadedValue(shortLived, pendingFuture);
        EXPECT_FALSE(waited.isFinished());
    }
    // The promise is never completed here, so no value may arrive. A future that ended without a
    // result is accepted too; only one that delivers a value fails.
    EXPECT_FALSE(waited.isFinished() && waited.resultCount() > 0);
}

} // namespace provider_container_tests
} // namespace tamvoria::test
