// Estimator objects through the shared library, as hosts use them: the object
// entries against their list, objects that never touch the plain entries'
// state and are never touched by it, refused handles of every kind, reset,
// destruction racing calls, and the table of slots.
#include "tolvane/estimator.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bindings/estimator/tests/streams.h"
#include "tests/harness/library_state.h"

namespace {

// --- The entries against their list (interface/estimator_exports.def) ------

template <typename F>
struct WithHandle;
template <typename R, typename... A>
struct WithHandle<R(A...)> {
    using type = R(TVE_Estimator*, A...);
};

#define TOLVANE_OBJECT_FUNCTION(name, plain, state, result, parameters, arguments)              \
    static_assert(std::is_same_v<decltype(name), WithHandle<result parameters>::type>,          \
                  #name " is declared with the listed result and parameters after the handle"); \
    static_assert(std::is_same_v<decltype(plain), result parameters>, #name " mirrors " #plain);
#define TOLVANE_OBJECT_LIFE(name, result, parameters) \
    static_assert(std::is_same_v<decltype(name), result parameters>, #name " is declared as listed");
#include "interface/estimator_exports.def"

constexpr bool Same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr const char* After(const char* prefix, const char* s) {
    while (*prefix != '\0' && *prefix == *s) ++prefix, ++s;
    return *prefix == '\0' ? s : nullptr;
}

struct Listed {
    const char* name;
    const char* state;
};
constexpr Listed kPlainEntries[] = {
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) {#name, #state},
#include "interface/exports.def"
};
constexpr Listed kObjectEntries[] = {
#define TOLVANE_OBJECT_FUNCTION(name, plain, state, result, parameters, arguments) {#plain, #state},
#include "interface/estimator_exports.def"
};

// Every entry that reads or writes the state, but the duplicate o0Update, has
// an object form named after it (a C entry TV_X after X), with its state.
constexpr bool EveryStatefulEntryHasItsObjectForm() {
    for (const Listed& p : kPlainEntries) {
        if (Same(p.state, "none") || Same(p.name, "o0Update")) continue;
        const char* const plain = After("TV_", p.name) != nullptr ? After("TV_", p.name) : p.name;
        bool found = false;
        for (const Listed& o : kObjectEntries)
            found = found || (Same(o.name, plain) && Same(o.state, p.state));
        if (!found) return false;
    }
    return true;
}
static_assert(EveryStatefulEntryHasItsObjectForm(),
              "an entry of exports.def that reads or writes has no object form");
#define TOLVANE_OBJECT_FUNCTION(name, plain, state, result, parameters, arguments) \
    static_assert(Same(After("TVE_", #name), #plain), #name " is named TVE_ and the name of " #plain);
#include "interface/estimator_exports.def"

// --- Helpers ------------------------------------------------------------------

template <typename T>
T Argument();
template <>
vec Argument<vec>() {
    return {0.3, -9.6, 0.4};
}
template <>
vecf Argument<vecf>() {
    return {0.3f, -9.6f, 0.4f};
}
template <>
int64_t Argument<int64_t>() {
    return 10;
}

template <typename T>
std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Calls f on e with fixed arguments; the bytes of its result.
template <typename R, typename... A>
std::string CallWithArguments(R (*f)(TVE_Estimator*, A...), TVE_Estimator* e) {
    if constexpr (std::is_void_v<R>) {
        f(e, Argument<A>()...);
        return "";
    } else {
        return Bytes(f(e, Argument<A>()...));
    }
}

// Calls visit(name, entry) for every listed object entry.
template <typename Visit>
void VisitObjectEntries(Visit&& visit) {
#define TOLVANE_OBJECT_FUNCTION(name, plain, state, result, parameters, arguments) visit(#name, &name);
#include "interface/estimator_exports.def"
}

// What an object shows of its state, through a raw handle.
std::string ViewOf(TVE_Estimator* e) {
    std::string out = Bytes(TVE_RecordCount(e));
    out += Bytes(TVE_GetLastState(e)) + Bytes(TVE_GetSecondLastState(e)) + Bytes(TVE_GetLastState_f(e));
    out += Bytes(TVE_GetAccOld(e)) + Bytes(TVE_GetGyrOld(e)) + Bytes(TVE_GetMagOld(e));
    return out + Bytes(TVE_GetAccIdentity(e)) + Bytes(TVE_GetMagIdentity(e));
}

template <typename Library>
void Feed(Library& e, int stream, int steps) {
    for (int i = 0; i < steps; ++i) StreamStep(e, stream, i);
}

// --- Tests --------------------------------------------------------------------

TEST(Estimator, FreshAndResetObjectsGiveTheStreamsOfAFreshProcess) {
    tolvane::Estimator fresh, used;
    const std::string expected = RunStream(fresh, 3);
    Feed(used, 1, 231);  // a wrapped ring, both calibrations, changed references
    used.Reset();
    EXPECT_EQ(RunStream(used, 3), expected);
    // A fresh object: no records, default references.
    tolvane::Estimator other;
    EXPECT_EQ(other.RecordCount(), 0);
    EXPECT_EQ(Bytes(other.GetMagIdentity()), Bytes(vec{-0.4472135955, 0.894427191, 0.0}));
}

TEST(Estimator, ObjectsAndThePlainEntriesNeverTouchEachOther) {
    ResetLibrary();
    PlainLibrary plain;
    Feed(plain, 0, 30);
    const LibraryState globals = CaptureLibraryState();
    tolvane::Estimator e;
    Feed(e, 1, 250);
    const char* changed = FirstDifference(globals, CaptureLibraryState());
    EXPECT_EQ(changed, nullptr) << "an object call changed the global " << changed;

    const std::string view = ViewOf(e.handle());
    Feed(plain, 2, 250);
    EXPECT_EQ(ViewOf(e.handle()), view) << "the plain entries changed an object";
}

// Inside what used to be one locked call on a: an update, a read of b, two
// more updates: each goes to its own object.
TEST(Estimator, NestedCallsOnDifferentObjectsGoToTheirOwnObjects) {
    tolvane::Estimator a, b;
    a.Update({0.1, -9.8, 0.2}, {0.5, 0, 0}, {0.04, -0.86, 0.5}, 10);
    const State fromB = b.GetLastState();
    a.Update({0.1, -9.8, 0.2}, {0.5, 0, 0}, {0.04, -0.86, 0.5}, 10);
    a.Update({0.1, -9.8, 0.2}, {0.5, 0, 0}, {0.04, -0.86, 0.5}, 10);
    EXPECT_EQ(a.RecordCount(), 3);
    EXPECT_EQ(b.RecordCount(), 0);
    EXPECT_EQ(Bytes(fromB), Bytes(State{}));
}

TEST(Estimator, HandlesThatAreNotLiveAreRefusedWithZerosAndNoWrite) {
    tolvane::Estimator live;
    Feed(live, 2, 60);
    const std::string liveView = ViewOf(live.handle());

    TVE_Estimator* const destroyed = TVE_Create();
    TVE_Destroy(destroyed);
    TVE_Estimator* const reused = TVE_Create();  // likely in destroyed's slot, a newer generation
    const std::string reusedView = ViewOf(reused);
    int onStack = 0;
    TVE_Estimator* const refused[] = {
        nullptr,
        destroyed,
        reinterpret_cast<TVE_Estimator*>(uintptr_t{1}),
        reinterpret_cast<TVE_Estimator*>(&onStack),
        reinterpret_cast<TVE_Estimator*>(reinterpret_cast<uintptr_t>(live.handle()) ^ (uintptr_t{1} << 40)),
        reinterpret_cast<TVE_Estimator*>(~uintptr_t{0}),
    };
    for (TVE_Estimator* const e : refused) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(e));
        VisitObjectEntries([e](const char* name, auto entry) {
            const std::string result = CallWithArguments(entry, e);
            EXPECT_EQ(result, std::string(result.size(), '\0')) << name << " returned something";
        });
        EXPECT_EQ(TVE_RecordCount(e), -1);
        TVE_Reset(e);
        TVE_Destroy(e);
    }
    EXPECT_EQ(ViewOf(live.handle()), liveView);
    EXPECT_EQ(ViewOf(reused), reusedView);
    TVE_Destroy(reused);
    TVE_Destroy(reused);  // twice: harmless
    EXPECT_EQ(TVE_RecordCount(reused), -1);
}

TEST(Estimator, EveryEntryWorksOnALiveObject) {
    tolvane::Estimator e;
    Feed(e, 0, 20);
    VisitObjectEntries([&e](const char* name, auto entry) {
        const std::string result = CallWithArguments(entry, e.handle());
        if (!result.empty()) {
            EXPECT_NE(result, std::string(result.size(), '\0')) << name << " returned zeros";
        }
    });
    EXPECT_GT(e.RecordCount(), 20);
}

// Each object form of a reader returns, on an object fed a stream, what its
// plain entry returns on the library's globals fed the same stream (which the
// harness holds to the value the list names for it).
TEST(Estimator, ObjectReadersReturnWhatTheirPlainEntriesReturn) {
    ResetLibrary();
    PlainLibrary plain;
    tolvane::Estimator e;
    for (int i = 0; i < 160; ++i) StreamStep(plain, 1, i), StreamStep(e, 1, i);
    int compared = 0;
#define TOLVANE_OBJECT_READER_reads(name, mirrored)                                            \
    EXPECT_EQ(Bytes(name(e.handle())), Bytes(mirrored())) << #name " differs from " #mirrored; \
    ++compared;
#define TOLVANE_OBJECT_READER_writes(name, mirrored)
#define TOLVANE_OBJECT_FUNCTION(name, mirrored, state, result, parameters, arguments) \
    TOLVANE_OBJECT_READER_##state(name, mirrored)
#include "interface/estimator_exports.def"
#undef TOLVANE_OBJECT_READER_reads
#undef TOLVANE_OBJECT_READER_writes
    EXPECT_GT(compared, 0);
}

TEST(Estimator, MovedObjectKeepsItsStateAndTheOldHandleIsGone) {
    tolvane::Estimator a;
    Feed(a, 1, 20);
    const std::string view = ViewOf(a.handle());
    tolvane::Estimator b = std::move(a);
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(a.RecordCount(), -1);
    EXPECT_EQ(ViewOf(b.handle()), view);
    tolvane::Estimator c;
    c = std::move(b);
    EXPECT_EQ(ViewOf(c.handle()), view);
}

// Four threads feeding one object the same samples make the same calls in
// whatever order they take the lock: the object must end as one thread
// feeding them all would leave it. Contended, so the lock's waiting path runs.
TEST(Estimator, CallsOnOneObjectFromManyThreadsAreSerialised) {
    constexpr int kThreads = 4, kUpdates = 3000;
    const auto feed = [](TVE_Estimator* e, int updates) {
        for (int i = 0; i < updates; ++i) {
            TVE_Update(e, {0.2, -9.7, 0.3}, {0.6, -0.3, 0.2}, {0.04, -0.86, 0.5}, 10);
            TVE_GetLastState_f(e);
        }
    };
    TVE_Estimator* const alone = TVE_Create();
    feed(alone, kThreads * kUpdates);
    TVE_Estimator* const shared = TVE_Create();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(feed, shared, kUpdates);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ViewOf(shared), ViewOf(alone));
    TVE_Destroy(alone);
    TVE_Destroy(shared);
}

// Destruction racing calls on other threads: each call runs on the whole
// object or is refused, and once refused the handle stays dead; the sanitizer
// build sees every access.
TEST(Estimator, DestroyRacingCallsIsSafe) {
    for (int round = 0; round < 50; ++round) {
        TVE_Estimator* const e = TVE_Create();
        std::atomic<bool> go{false};
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t) {
            callers.emplace_back([e, &go] {
                while (!go.load()) std::this_thread::yield();
                bool refused = false;
                for (int i = 0; i < 200; ++i) {
                    const quatf q =
                        TVE_Update_f(e, {0.1f, -9.8f, 0.2f}, {0.5f, 0.1f, 0.0f}, {0.04f, -0.86f, 0.5f}, 10);
                    const bool zero = Bytes(q) == Bytes(quatf{});
                    EXPECT_FALSE(refused && !zero) << "a destroyed handle came back";
                    refused = refused || zero;
                }
            });
        }
        go = true;
        std::this_thread::yield();
        TVE_Destroy(e);
        for (std::thread& t : callers) t.join();
        EXPECT_EQ(TVE_RecordCount(e), -1);
    }
}

TEST(Estimator, SlotsAreReusedAndEveryObjectStaysItsOwn) {
    std::vector<TVE_Estimator*> many;
    for (int i = 0; i < 300; ++i) many.push_back(TVE_Create());  // several chunks of slots
    for (int i = 0; i < 300; ++i) ASSERT_NE(many[i], nullptr);
    for (int i = 0; i < 300; i += 2) TVE_Destroy(many[i]);
    for (int i = 1; i < 300; i += 2)
        TVE_Update(many[i], {0.1, -9.8, 0.2}, {0.5, 0, 0}, {0.04, -0.86, 0.5}, 10 + i % 3);
    std::vector<TVE_Estimator*> again;
    for (int i = 0; i < 150; ++i) again.push_back(TVE_Create());
    for (int i = 0; i < 300; ++i) EXPECT_EQ(TVE_RecordCount(many[i]), i % 2 == 0 ? -1 : 1) << i;
    for (TVE_Estimator* e : again) EXPECT_EQ(TVE_RecordCount(e), 0);
    for (int i = 1; i < 300; i += 2) TVE_Destroy(many[i]);
    for (TVE_Estimator* e : again) TVE_Destroy(e);
}

}  // namespace
