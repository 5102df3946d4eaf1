// Events, timed routines on virtual time, the shared random source, JSON records and resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "core/event.h"
#include "core/json_record.h"
#include "core/json_shape.h"
#include "core/log.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/routines.h"

namespace ZQ::Core {
namespace {

// Checks the core helpers by recording what they do and comparing the whole record. Events log
// their handlers' calls; routines move only when a test ticks the scheduler, so their waits take
// no real time; records go through ToJson and FromJson, with LogCapture showing the warnings a
// read leaves behind. The scheduler, the random source, the resource root and the log switches are
// shared between tests, so tests that change them reset them, restore them or seed them again.
TEST(EventTest, AddedHandlersAccumulateAndSetReplacesOnlyTheSetOne) {
    Event<int> e;
    std::vector<std::string> calls;
    auto first = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(1);
    e.Remove(first);
    e.Raise(2);
    // Set has one slot of its own beside the added handlers. The handler b was added earlier, so
    // it runs before c, and later before d.
    e.Set([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Raise(3);
    e.Set([&](int v) { calls.push_back("d" + std::to_string(v)); });  // replaces c, keeps b
    e.Raise(4);
    Event<int> copy = e;  // the copy's slot is its own: setting it leaves e's alone
    copy.Set([&](int v) { calls.push_back("x" + std::to_string(v)); });
    e.Raise(5);
    copy.Raise(6);
    e.Clear();
    e.Raise(7);
    // Each entry is a handler's letter and the value raised. The copy took b and d along, so after
    // its own Set it gives b6 and x6, while e still gives d5. Raise(7) leaves no entry because
    // Clear removes the added handlers and the set one alike.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "b3", "c3", "b4", "d4", "b5",
                                               "d5", "b6", "x6"}));

    SetEvent<> slot;
    int which = 0;
    slot.Raise();  // no subscriber: nothing happens
    slot.Set([&] { which = 1; });
    slot.Set([&] { which = 2; });
    slot.Raise();
    EXPECT_EQ(which, 2);
}

TEST(EventTest, HandlersMayUnsubscribeThemselvesAndOthersWhileRaised) {
    Event<> e;
    int a = 0, b = 0, c = 0;
    // The handlers capture these ids by reference, because an id is known only once Add has
    // returned, after the lambda was made.
    SubscriptionId idA = 0, idB = 0;
    idA = e.Add([&] {
        ++a;
        e.Remove(idA);
        e.Remove(idB);  // b is skipped in this very raise
        e.Add([&] { ++c; });  // and a new one waits for the next
    });
    idB = e.Add([&] { ++b; });
    e.Raise();
    // Only the handler added during the first raise is left by now, so c becomes 1 while a stays
    // at 1 and b at 0.
    e.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);

    SetEvent<> slot;
    int n = 0;
    slot.Set([&] {
        ++n;
        slot.Clear();  // safe while running
    });
    slot.Raise();
    slot.Raise();
    EXPECT_EQ(n, 1);
}

// Resets the scheduler on both sides of a test, so a routine left waiting cannot wake in the next
// test and write to locals that are gone.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::Main().Reset(); }
    void TearDown() override { Scheduler::Main().Reset(); }
};

// The coroutine frame copies the pointers, not what they point to, so the log and the time must
// outlive the routine's last step.
Routine Steps(std::vector<std::string>* log, double* at) {
    log->push_back("start");
    co_await WaitSeconds{0.5f};
    log->push_back("half");
    *at = Scheduler::Main().Time();
    co_await WaitFrame{};
    log->push_back("frame");
    co_await WaitSeconds{2.0f};
    log->push_back("end");
}

TEST_F(RoutineTest, WaitsResumeInOrderOnVirtualTime) {
    Routines owner;
    std::vector<std::string> log;
    double at = 0;
    const double start = Scheduler::Main().Time();
    owner.Start(Steps(&log, &at));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // runs at once up to its first wait
    // A quarter of a second is short of the first wait of 0.5, so the log must not grow yet.
    Scheduler::Main().Tick(0.25f);
    EXPECT_EQ(log.size(), 1u);
    Scheduler::Main().RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "frame", "end"}));
    // Time is compared with the start rather than with zero. The first wait must end 0.5 seconds
    // on, although it was reached by one tick of 0.25 and then by RunUntilIdle.
    EXPECT_NEAR(at - start, 0.5, 1e-6);
    EXPECT_EQ(Scheduler::Main().ActiveCount(), 0u);
}

TEST_F(RoutineTest, StoppingTheOwnerStopsEveryRoutineEvenFromInsideOne) {
    auto owner = std::make_unique<Routines>();
    int fired = 0;
    owner->Delay(1.0f, [&] { ++fired; });
    owner->Delay(2.0f, [&] { ++fired; });
    // This delay is due first and stops its own owner while its callback is running. The delays at
    // 1 and 2 seconds must then never fire, so fired stays 0.
    owner->Delay(0.5f, [&] { owner->StopAll(); });
    Scheduler::Main().RunUntilIdle();
    EXPECT_EQ(fired, 0);

    // StopAll does not close an owner: it can start new routines, and this one is pending when the
    // owner is destroyed.
    owner->Delay(1.0f, [&] { ++fired; });
    owner.reset();  // destruction stops them too
    Scheduler::Main().RunUntilIdle();
    EXPECT_EQ(fired, 0);
}

Routine WaitForFlag(bool* flag, int* done) {
    // The lambda copies the pointer, not the flag, so each check sees the value the test has set
    // since.
    co_await WaitUntil{[flag] { return *flag; }};
    ++*done;
}

Routine RealWait(int* done) {
    co_await WaitRealSeconds{1.0f};
    ++*done;
}

TEST_F(RoutineTest, ConditionsAreCheckedEachTickAndRealTimeIgnoresTheTimeScale) {
    Routines owner;
    bool flag = false;
    int done = 0;
    owner.Start(WaitForFlag(&flag, &done));
    Scheduler::Main().Tick(0.1f);
    EXPECT_EQ(done, 0);
    flag = true;
    Scheduler::Main().Tick(0.1f);
    EXPECT_EQ(done, 1);

    Scheduler::Main().SetTimeScale(0.0f);  // game time frozen, as when paused
    int delayed = 0;
    owner.Delay(0.5f, [&] { ++delayed; });
    owner.Start(RealWait(&done));
    // Seventy ticks of 1/60 make about 1.17 seconds, past the one real second RealWait asks for,
    // so done goes from 1 to 2. The 0.5 second delay counts game time, which stands still at scale
    // 0.
    for (int i = 0; i < 70; ++i) Scheduler::Main().Tick(1.0f / 60.0f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(delayed, 0);
    // The scale must be back before RunUntilIdle, as the delay could never come due in frozen
    // time.
    Scheduler::Main().SetTimeScale(1.0f);
    Scheduler::Main().RunUntilIdle();
    EXPECT_EQ(delayed, 1);
}

// An owner kept past its thread's scheduler (as the main thread's owners in static storage are,
// at exit) stops and reports nothing instead of reaching for the scheduler that is gone.
TEST(RoutineOwnerTest, AnOwnerThatOutlivesItsThreadsSchedulerLetsGoQuietly) {
    std::unique_ptr<Routines> owner;
    RoutineId waiting = 0;
    bool runningThen = false;
    // The owner is made inside the thread so that it belongs to that thread's scheduler. After the
    // join that scheduler is gone, while the owner, held outside, lives on with a routine still
    // waiting.
    std::thread([&] {
        owner = std::make_unique<Routines>();
        waiting = owner->Delay(5.0f, [] {});
        runningThen = owner->IsRunning(waiting);
    }).join();
    EXPECT_TRUE(runningThen);
    EXPECT_FALSE(owner->IsRunning(waiting));
    // An id of 0 means that no routine was started.
    EXPECT_EQ(owner->Delay(1.0f, [] {}), 0u) << "nothing starts on a scheduler that is gone";
    owner->StopAll();
    owner.reset();
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirBounds) {
    Random::Seed(1234);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 6));
    const float f = Random::Value();
    Random::Seed(1234);
    std::vector<int> b;
    for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 6));
    EXPECT_EQ(a, b);
    // The draw after the fifty integers must match too, so the seed fixes the whole sequence
    // across both kinds of draw.
    EXPECT_EQ(Random::Value(), f);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        // The integer range leaves out its upper end, giving 2, 3 or 4 here, while the float range
        // below may return its upper end.
        const int r = Random::Range(2, 5);
        EXPECT_GE(r, 2);
        EXPECT_LT(r, 5);
        const float g = Random::Range(0.5f, 1.25f);
        EXPECT_GE(g, 0.5f);
        EXPECT_LE(g, 1.25f);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    // Fresh seeds for side generators do not disturb the shared sequence.
    Random::Seed(99);
    const int plain = Random::Range(0, 1000000);
    Random::Seed(99);
    // Were this taken from the shared source, the draw after it would be the second of the
    // sequence and differ from plain.
    Random::FreshSeed();
    EXPECT_EQ(Random::Range(0, 1000000), plain);
}

// The defaults differ from zero and empty where it matters, so a field that kept its default can
// be told from one that was cleared.
struct Sample {
    int _count = 7;
    std::string _label = "none";
    std::vector<int> _values;
    bool _flag = false;
};
// The order of the names here is the order in which the fields are written.
ZQ_JSON_FIELDS(Sample, _count, _label, _values, _flag)

TEST(JsonRecordTest, WritesInFieldOrderAndReadsByNameKeepingDefaults) {
    Sample s;
    s._count = 3;
    s._values = {1, 2};
    EXPECT_EQ(ToJson(s), R"({"_count":3,"_label":"none","_values":[1,2],"_flag":false})");

    // Fields may come in any order, an unknown one is ignored, and the missing label keeps its
    // default.
    auto read = FromJson<Sample>(R"({"_flag":true,"_unknown":5,"_count":9})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->_count, 9);
    EXPECT_EQ(read->_label, "none");
    EXPECT_TRUE(read->_flag);

    LogCapture log;
    // A value of the wrong kind costs only its own field: the count stays 7 with a warning, and
    // the label is still read.
    auto wrongType = FromJson<Sample>(R"({"_count":"many","_label":"x"})");
    ASSERT_TRUE(wrongType.has_value());
    EXPECT_EQ(wrongType->_count, 7);
    EXPECT_EQ(wrongType->_label, "x");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_count"));
    // There is no record at all when the text is not JSON or its top level is not an object.
    EXPECT_FALSE(FromJson<Sample>("{not json").has_value());
    EXPECT_FALSE(FromJson<Sample>("[1,2]").has_value());
}

enum class Shade { Light = 0, Dark = 1 };

// One field for each kind of number a record may hold, alone, in a list, in a map and in a nested
// record. Their defaults let a rejected value show as an unchanged record.
struct Numbers {
    int _int = 1;
    unsigned _unsigned = 2;
    std::int16_t _short = 3;
    float _float = 4.0f;
    Shade _shade = Shade::Light;
    std::vector<int> _list{5};
    std::map<std::string, int> _byName{{"k", 6}};
    Sample _inner;
};
ZQ_JSON_FIELDS(Numbers, _int, _unsigned, _short, _float, _shade, _list, _byName, _inner)

// A number the field cannot hold is a read error of that field (its default stays, a warning names
// it), never a conversion out of range: another player's event or a stored record may hold anything.
TEST(JsonRecordTest, NumbersBeyondAFieldsRangeKeepItsDefault) {
    const Numbers fresh;
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"_int": 1e300})", "_int"},
        {R"({"_int": -1e300})", "_int"},
        {R"({"_int": 2147483648})", "_int"},
        {R"({"_int": -2147483649})", "_int"},
        {R"({"_int": 18446744073709551615})", "_int"},
        {R"({"_int": 2147483648.0})", "_int"},
        {R"({"_unsigned": -1})", "_unsigned"},
        {R"({"_unsigned": 4294967296})", "_unsigned"},
        {R"({"_unsigned": -1.5})", "_unsigned"},
        {R"({"_short": 40000})", "_short"},
        {R"({"_float": 1e39})", "_float"},
        {R"({"_float": -1e300})", "_float"},
        {R"({"_shade": 1e300})", "_shade"},
        {R"({"_list": [1, 1e300, 3]})", "_list"},
        {R"({"_byName": {"a": 1, "b": 9e18}})", "_byName"},
        {R"({"_inner": {"_count": 1e300, "_values": [1e300]}})", "_count"},
        {R"({"_inner": {"_values": [2, 1e300]}})", "_values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        auto read = FromJson<Numbers>(c.json);
        ASSERT_TRUE(read.has_value());
        // The whole record is compared as text, so a container must not be left half filled: [1,
        // 1e300, 3] keeps the default [5] rather than becoming [1]. For a nested record the
        // warning names the inner field.
        EXPECT_EQ(ToJson(*read), ToJson(fresh));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.field));
    }
    // The edges of each range are read.
    auto edges = FromJson<Numbers>(
        R"({"_int": -2147483648, "_unsigned": 4294967295, "_short": -32768, "_float": 3.4e38, "_shade": 1,)"
        R"( "_list": [2147483647, -2.9], "_byName": {"k": 7.0}})");
    ASSERT_TRUE(edges.has_value());
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ(edges->_int, -2147483647 - 1);
    EXPECT_EQ(edges->_unsigned, 4294967295u);
    EXPECT_EQ(edges->_short, -32768);
    EXPECT_FLOAT_EQ(edges->_float, 3.4e38f);
    EXPECT_EQ(edges->_shade, Shade::Dark);
    // A fraction within range is cut toward zero, so -2.9 becomes -2.
    EXPECT_EQ(edges->_list, (std::vector<int>{2147483647, -2}));
    EXPECT_EQ(edges->_byName.at("k"), 7);
}

// Writing never stops at a text that is not UTF-8: its bad bytes become U+FFFD.
TEST(JsonRecordTest, TextThatIsNotUtf8IsWrittenWithReplacements) {
    Sample s;
    // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it here. The three
    // bytes EF BF BD in the expected text are U+FFFD.
    s._label = "caf\xE9";
    EXPECT_EQ(ToJson(s), "{\"_count\":7,\"_label\":\"caf\xEF\xBF\xBD\",\"_values\":[],\"_flag\":false}");
}

// The shape of a text, read without parsing it: colons and brackets inside strings do not count,
// every object is counted on its own; and a record's reader refuses an object past the bound.
TEST(JsonShapeTest, MembersAndDepthAreCountedOutsideStringsPerObject) {
    struct Case {
        const char* text;
        int depth;
        std::size_t members;
    };
    // Members is the largest count in any one object, not the sum: the second text has six in all,
    // but its fullest object holds b, c and d, so 3. Its depth of 3 comes from the outer object,
    // the array and the object within. In "]}{" the closing brackets do not take the depth below
    // zero, so the last one still reaches 1.
    for (const Case& c : {Case{R"({"a:b":"{[:]}","c":1})", 1, 2}, Case{R"({"a":{"b":1,"c":2,"d":3},"e":[{"f":1}]})", 3, 3},
                          Case{R"([1,2,{"a":"\"x\":1"}])", 2, 1}, Case{"", 0, 0}, Case{"]}{", 1, 0}}) {
        // The bounds of 99 lie well above every case here, so the full measure comes back.
        const auto shape = MeasureJson(c.text, 99, 99);
        EXPECT_EQ(shape.depth, c.depth) << c.text;
        EXPECT_EQ(shape.members, c.members) << c.text;
    }
    std::string wide = "{";
    // The loop includes the bound itself, so the object gets one member too many: "0" to "1000"
    // for a bound of 1000.
    for (std::size_t i = 0; i <= JSON_MAX_MEMBERS; ++i) wide += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    wide += "}";
    LogCapture log;
    EXPECT_FALSE(ParseJson(wide));
    EXPECT_FALSE(FromJson<Sample>(wide));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "more than 1000 members"));
}

TEST(ResourcesTest, MissingResourcesAreLoggedAndNothingLeavesTheAssetsFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("quillo-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "Data");
    std::ofstream(root / "Data" / "Record.json") << R"({"_count": 2})";
    std::ofstream(root / "secret.txt") << "outside";
    // The root is the inner folder, so secret.txt lies just outside it.
    Resources::SetRoot(root / "Data");

    auto record = Resources::LoadRecord<Sample>("Record");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->_count, 2);

    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("Nothing/Here").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nothing/Here"));
    EXPECT_FALSE(Resources::LoadText("../secret").has_value());
    // An absolute path needs its own case: joining one to a folder with the / operator drops the
    // folder and keeps the absolute path.
    EXPECT_FALSE(Resources::LoadText((root / "secret.txt").string()).has_value());

    // The root goes back first, so that later loads do not look in a deleted folder.
    Resources::SetRoot({});
    fs::remove_all(root);
}

TEST(LogTest, DebugTracesOnlyWhenEnabled) {
    LogCapture log;
    // The switch is shared by the whole program, so its earlier value is put back before the
    // checks.
    const bool wasDebug = Log::IsDebugBuild();
    Log::SetDebugEnabled(false);
    Log::Debug("hidden trace");
    Log::SetDebugEnabled(true);
    Log::Debug("shown trace");
    Log::SetDebugEnabled(wasDebug);
    EXPECT_FALSE(log.Contains("hidden trace"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "shown trace"));
}

// Tests capture the log while servers, clients and simulator threads write to it.
TEST(LogTest, CapturesHearEveryThreadAndMayEndWhileOthersLog) {
    constexpr int THREADS = 4, LINES = 2000;
    // Keeps thousands of lines off the console; the capture still receives them.
    Log::SetConsoleEnabled(false);
    LogCapture log;
    std::atomic<bool> done{false};
    std::thread churn([&] {  // captures that come and go while lines are written
        while (!done) {
            LogCapture brief;
            Log::Info("churn");
            // A capture must hear at least the line its own thread has just written, whatever the
            // other threads are doing.
            EXPECT_GE(brief.Count(LogLevel::Info), 1);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t) {
        // The number is captured by value, since the loop goes on changing t while the threads
        // run.
        writers.emplace_back([t] {
            for (int i = 0; i < LINES; ++i) Log::Warningf("writer {} line {}", t, i);
        });
    }
    // Counts while the writers are still at work, to exercise reading against writing. Only the
    // upper limit is certain at this point.
    for (int i = 0; i < 200; ++i) EXPECT_LE(log.Count(LogLevel::Warning), THREADS * LINES);
    for (auto& w : writers) w.join();
    // Set only after the writers have ended, so captures keep coming and going for as long as
    // lines are written.
    done = true;
    churn.join();
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), THREADS * LINES);
    EXPECT_TRUE(log.Contains("writer 3 line 1999"));
    // How often the churn thread ran varies, so its Info lines are counted rather than assumed:
    // the total is the 8000 warnings plus those.
    EXPECT_EQ(static_cast<int>(log.Lines().size()), THREADS * LINES + log.Count(LogLevel::Info));
}

}  // namespace
}  // namespace ZQ::Core
