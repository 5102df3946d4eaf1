// The preferences store: typed reads with defaults, write-through, crash-safe saves, the
// handling of an unreadable file and of one of very many keys.
#include "core/key_value_store.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/log.h"

using ZQ::Core::KeyValueStore;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("quillo-kv-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path File() const { return _dir / KeyValueStore::FILE_NAME; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int CountFiles() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(_dir)) ++n;
        return n;
    }
    fs::path _dir;
};

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypeAcrossReopening) {
    {
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", 7), 7);
        EXPECT_FLOAT_EQ(store.GetFloat("b", 0.5f), 0.5f);
        EXPECT_EQ(store.GetString("c", "none"), "none");
        EXPECT_TRUE(store.SetInt("a", -3));
        EXPECT_TRUE(store.SetFloat("b", 1.0f));
        EXPECT_TRUE(store.SetFloat("whole", 0.3f));
        EXPECT_TRUE(store.SetString("c", "{\"x\": \"é, \\\"q\\\"\"}"));
    }
    KeyValueStore again(File());
    EXPECT_EQ(again.GetInt("a", 0), -3);
    // A float that happens to be whole stays a float, so an int read of it gives the default.
    EXPECT_FLOAT_EQ(again.GetFloat("b", 9.0f), 1.0f);
    EXPECT_EQ(again.GetInt("b", 42), 42);
    EXPECT_FLOAT_EQ(again.GetFloat("whole", 0.0f), 0.3f);
    EXPECT_EQ(again.GetString("c"), "{\"x\": \"é, \\\"q\\\"\"}");
    EXPECT_EQ(again.GetInt("c", 5), 5);
    EXPECT_EQ(again.GetString("a", "d"), "d");
    // An integer answers a float read.
    EXPECT_FLOAT_EQ(again.GetFloat("a", 0.0f), -3.0f);
    EXPECT_TRUE(again.DeleteKey("a"));
    EXPECT_FALSE(KeyValueStore(File()).HasKey("a"));
}

TEST_F(KeyValueStoreTest, TheFolderIsCreatedOnTheFirstSave) {
    fs::path nested = _dir / "deep" / "er" / KeyValueStore::FILE_NAME;
    KeyValueStore store(nested);
    EXPECT_FALSE(fs::exists(nested));
    ASSERT_TRUE(store.SetInt("k", 1));
    EXPECT_EQ(KeyValueStore(nested).GetInt("k"), 1);
}

// A save cut short at any step (as a crash or power loss would) leaves the previous file whole,
// and the next start reads the old values.
TEST_F(KeyValueStoreTest, AnInterruptedSaveLeavesThePreviousFileIntact) {
    using Step = KeyValueStore::SaveStep;
    for (Step stop : {Step::TempOpened, Step::HalfWritten, Step::Written, Step::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(stop));
        fs::remove_all(_dir);
        {
            KeyValueStore store(File());
            ASSERT_TRUE(store.SetString("name", std::string(4000, 'a')));
            ASSERT_TRUE(store.SetInt("count", 1));
        }
        std::string before = Read(File());
        {
            KeyValueStore store(File());
            bool reached = false;
            store.SetSaveInterruption([&](Step s) { return reached = reached || s == stop; });
            EXPECT_FALSE(store.SetString("name", std::string(4000, 'b')));
            EXPECT_TRUE(reached);
        }
        EXPECT_EQ(Read(File()), before);
        LogCapture log;
        KeyValueStore reopened(File());
        EXPECT_EQ(CountFiles(), 1);  // the crash's leftovers are cleared on the next start
        EXPECT_EQ(reopened.GetString("name"), std::string(4000, 'a'));
        EXPECT_EQ(reopened.GetInt("count"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(KeyValueStoreTest, ACorruptFileIsSetAsideAndDefaultsAreUsed) {
    const std::string cases[] = {"{\"Settings_Vibrate\": 0, ", "[1, 2]", "\x01\x02garbage"};
    for (const auto& bad : cases) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        std::ofstream(File(), std::ios::binary) << bad;
        LogCapture log;
        KeyValueStore store(File());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
        EXPECT_EQ(store.GetInt("Settings_Vibrate", 1), 1);
        // The broken file is still there under another name, byte for byte.
        EXPECT_FALSE(fs::exists(File()));
        ASSERT_EQ(CountFiles(), 1);
        fs::path aside = fs::directory_iterator(_dir)->path();
        EXPECT_NE(aside.filename().string().find(".corrupt-"), std::string::npos);
        EXPECT_EQ(Read(aside), bad);
        // A new save starts a fresh file beside it.
        ASSERT_TRUE(store.SetInt("Settings_Vibrate", 0));
        EXPECT_EQ(CountFiles(), 2);
        EXPECT_EQ(KeyValueStore(File()).GetInt("Settings_Vibrate", 1), 0);
    }
}

TEST_F(KeyValueStoreTest, TwoCorruptFilesInARowAreBothKept) {
    for (int i = 0; i < 2; ++i) {
        std::ofstream(File(), std::ios::binary) << "broken " << i;
        KeyValueStore store(File());
    }
    EXPECT_EQ(CountFiles(), 2);
}

// A second window of the game opens the store while the first is saving: the first save still
// lands, and its half-written temporary file is not taken for a crash's leftover.
TEST_F(KeyValueStoreTest, OpeningTheStoreDuringASaveLeavesThatSaveWhole) {
    using Step = KeyValueStore::SaveStep;
    KeyValueStore first(File());
    ASSERT_TRUE(first.SetInt("count", 1));
    for (Step during : {Step::TempOpened, Step::HalfWritten, Step::Written, Step::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(during));
        int opened = 0;
        first.SetSaveInterruption([&](Step s) {
            if (s == during) {
                KeyValueStore second(File());
                EXPECT_GE(second.GetInt("count"), 1);
                ++opened;
            }
            return false;
        });
        EXPECT_TRUE(first.SetInt("count", 2 + static_cast<int>(during)));
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(KeyValueStore(File()).GetInt("count"), 2 + static_cast<int>(during));
    }
    first.SetSaveInterruption({});
    EXPECT_EQ(CountFiles(), 1);
}

// Processes that open and save the one store at the same time: every save succeeds.
TEST_F(KeyValueStoreTest, ProcessesSavingTogetherLoseNoSave) {
    constexpr int WRITERS = 3, SAVES = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < WRITERS; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < SAVES; ++i) {
                KeyValueStore store(File());
                if (!store.SetInt("writer" + std::to_string(w), i)) ++failed;
            }
            ::_exit(failed);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves in one writer";
    }
    // The file is the last save made, which was some writer's last.
    KeyValueStore after(File());
    int lastValues = 0;
    for (int w = 0; w < WRITERS; ++w) lastValues += after.GetInt("writer" + std::to_string(w), -1) == SAVES - 1;
    EXPECT_GE(lastValues, 1);
    EXPECT_EQ(CountFiles(), 1);
}

// JSON has no infinities: a float that would be written as null and lost is kept at the float
// range's end instead, and numbers in the file beyond an int or a float are read without harm.
TEST_F(KeyValueStoreTest, NumbersBeyondTheirTypeAreKeptWithinIt) {
    constexpr float MAX = std::numeric_limits<float>::max();
    {
        KeyValueStore store(File());
        EXPECT_TRUE(store.SetFloat("up", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store.SetFloat("down", -std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store.SetFloat("plain", 0.25f));
        LogCapture log;
        EXPECT_FALSE(store.SetFloat("plain", std::nanf("")));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "plain"));
        EXPECT_FLOAT_EQ(store.GetFloat("plain"), 0.25f);
    }
    EXPECT_EQ(Read(File()).find("null"), std::string::npos);
    {
        KeyValueStore again(File());
        EXPECT_EQ(again.GetFloat("up"), MAX);
        EXPECT_EQ(again.GetFloat("down"), -MAX);
        EXPECT_FLOAT_EQ(again.GetFloat("plain"), 0.25f);
    }
    std::ofstream(File(), std::ios::binary)
        << R"({"huge": 1e300, "tiny": -1e300, "wide": 3000000000, "low": -3000000000, "top": 18446744073709551615, "int": 2147483647})";
    LogCapture log;
    KeyValueStore read(File());
    EXPECT_EQ(read.GetFloat("huge"), MAX);
    EXPECT_EQ(read.GetFloat("tiny"), -MAX);
    EXPECT_EQ(read.GetInt("wide", 5), 5) << "beyond int: a float";
    EXPECT_FLOAT_EQ(read.GetFloat("wide"), 3e9f);
    EXPECT_FLOAT_EQ(read.GetFloat("low"), -3e9f);
    EXPECT_FLOAT_EQ(read.GetFloat("top"), 1.8446744e19f);
    EXPECT_EQ(read.GetInt("int"), 2147483647);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "huge"));
}

// A string that is not UTF-8 is saved (with U+FFFD for its bad bytes) rather than stopping the save.
TEST_F(KeyValueStoreTest, AStringThatIsNotUtf8IsStillSaved) {
    KeyValueStore store(File());
    EXPECT_TRUE(store.SetString("name", "Jos\xE9"));
    EXPECT_EQ(KeyValueStore(File()).GetString("name"), "Jos\xEF\xBF\xBD");
}

// A file of `keys` integer keys "k0", "k1", ..., each holding its number.
void WriteKeys(const fs::path& file, std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text << "}";
}

// Many keys: the reader keeps members by name, so a file of tens of thousands opens whole (in
// n log n, bench/preferences_bench.cpp); one of millions is set aside unread rather than holding
// up the start, and the store never grows a file past what it would read back.
TEST_F(KeyValueStoreTest, AFileOfManyKeysOpensAndOneOfMillionsIsSetAside) {
    WriteKeys(File(), 80000);
    {
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("k0", -1), 0);
        EXPECT_EQ(store.GetInt("k79999", -1), 79999);
    }
    WriteKeys(File(), 2000000);
    LogCapture log;
    KeyValueStore store(File());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "more than 100000 keys"));
    EXPECT_EQ(store.GetInt("k0", -1), -1);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(CountFiles(), 1);
}

TEST_F(KeyValueStoreTest, NoNewKeyGoesPastTheMostKeys) {
    WriteKeys(File(), KeyValueStore::MAX_KEYS);
    KeyValueStore store(File());
    LogCapture log;
    EXPECT_FALSE(store.SetInt("one-more", 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "one-more"));
    EXPECT_FALSE(store.HasKey("one-more"));
    EXPECT_TRUE(store.SetInt("k5", 6));
    EXPECT_EQ(KeyValueStore(File()).GetInt("k5"), 6);
}

TEST_F(KeyValueStoreTest, MainFollowsTheChosenDirectory) {
    KeyValueStore::SetDirectory(_dir / "one");
    KeyValueStore::Main().SetInt("x", 1);
    EXPECT_EQ(KeyValueStore::Main().File(), _dir / "one" / KeyValueStore::FILE_NAME);
    KeyValueStore::SetDirectory(_dir / "two");
    EXPECT_FALSE(KeyValueStore::Main().HasKey("x"));
    KeyValueStore::SetDirectory(_dir / "one");
    EXPECT_EQ(KeyValueStore::Main().GetInt("x"), 1);
    KeyValueStore::SetDirectory({});
}

}  // namespace
