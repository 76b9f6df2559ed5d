#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextPieces.h"

using platform::Bytes;
using platform::Date;
using platform::UserDefaults;
using platform::Value;
namespace fs = std::filesystem;

namespace {

Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using parvela::test::bytesOf;

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// Sets an environment variable for one test and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Makes a folder read-only for this thread, also when the tests run as root: root's file
// checks are made as an ordinary user while this lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path folder) : m_folder(std::move(folder)) {
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~ReadOnlyFolder() {
        if (::geteuid() == 0) ::setfsuid(0);
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    fs::path m_folder;
};

class UserDefaultsTest : public ::testing::Test {
protected:
    fs::path storeFile() const { return parvela::test::testFolder() / "store" / "defaults.plist"; }
    UserDefaults& restart(const fs::path& file) {
        UserDefaults::resetStandard(file);
        return UserDefaults::standard();
    }
};

TEST_F(UserDefaultsTest, StoredValuesSurviveARestartWithTheirKinds) {
    Value::Dictionary values{
        {"text", "é"},
        {"count", 3},
        {"ratio", 1.0},
        {"enabled", true},
        {"token", Bytes{0xde, 0xad}},
        {"seen", Date{1797258535}},
        {"history", Value::Array{"a", Value::Dictionary{{"b", 2}}}},
    };
    UserDefaults& defaults = restart(storeFile());
    for (const auto& [key, value] : values) defaults.setObject(value, key);
    ASSERT_TRUE(defaults.synchronize());

    UserDefaults& reopened = restart(storeFile());
    EXPECT_EQ(reopened.dictionaryRepresentation(), values);
    EXPECT_EQ(reopened.objectForKey("ratio")->kind(), Value::Kind::Real);
    EXPECT_EQ(reopened.stringForKey("text"), "é");
    EXPECT_EQ(reopened.stringForKey("count"), std::nullopt);
    // Readable on disk.
    Bytes onDisk = readBytes(storeFile());
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.begin() + 5), "<?xml");
}

TEST_F(UserDefaultsTest, AMissingFileIsAnEmptyStore) {
    platform::Log::Capture log;
    UserDefaults& defaults = restart(storeFile());
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(storeFile()));
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"plain text", bytesOf("volume = 11")},
        {"empty file", {}},
        {"property list that is no dictionary", *Value(Value::Array{1, 2}).toPropertyList(Value::PlistFormat::Xml)},
        {"cut-off binary list", bytesOf("bplist00\xd1\x01\x02")},
    };
    for (const Case& c : cases) {
        fs::remove_all(storeFile().parent_path());
        writeBytes(storeFile(), c.bytes);
        platform::Log::Capture log;
        UserDefaults& defaults = restart(storeFile());

        EXPECT_TRUE(defaults.dictionaryRepresentation().empty()) << c.name;
        std::vector<fs::path> files = filesIn(storeFile().parent_path());
        ASSERT_EQ(files.size(), 1u) << c.name;
        std::string aside = files[0].string();
        EXPECT_TRUE(aside.starts_with("defaults.plist.corrupt-")) << aside;
        EXPECT_EQ(readBytes(storeFile().parent_path() / aside), c.bytes) << c.name;
        EXPECT_TRUE(log.contains(storeFile().string())) << c.name;
        EXPECT_TRUE(log.contains((storeFile().parent_path() / aside).string())) << c.name;

        // The next write goes to the usual place and leaves the set-aside file alone.
        defaults.setObject(Value(1), "fresh");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(readBytes(storeFile().parent_path() / aside), c.bytes) << c.name;
    }
}

TEST_F(UserDefaultsTest, ASecondUnreadableFileDoesNotReplaceTheFirstSetAside) {
    writeBytes(storeFile(), bytesOf("first"));
    restart(storeFile());
    writeBytes(storeFile(), bytesOf("second"));
    restart(storeFile());

    std::vector<Bytes> kept;
    for (const fs::path& name : filesIn(storeFile().parent_path())) kept.push_back(readBytes(storeFile().parent_path() / name));
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_NE(std::find(kept.begin(), kept.end(), bytesOf("first")), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), bytesOf("second")), kept.end());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsLieUnderStoredValuesAndAreNeverWritten) {
    UserDefaults& defaults = restart(storeFile());
    defaults.registerDefaults({{"volume", 5}, {"theme", "light"}});
    defaults.registerDefaults({{"theme", "dark"}});
    defaults.setObject(Value(9), "volume");

    EXPECT_EQ(defaults.objectForKey("volume"), Value(9));
    EXPECT_EQ(defaults.stringForKey("theme"), "dark");
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Value::Dictionary{{"volume", 9}, {"theme", "dark"}}));

    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(Value::fromPropertyList(readBytes(storeFile())), Value(Value::Dictionary{{"volume", 9}}));

    defaults.removeObjectForKey("volume");
    EXPECT_EQ(defaults.objectForKey("volume"), Value(5));

    UserDefaults& reopened = restart(storeFile());
    EXPECT_EQ(reopened.objectForKey("theme"), std::nullopt);
    EXPECT_EQ(reopened.objectForKey("volume"), Value(9));
}

TEST_F(UserDefaultsTest, SettingNoValueRemovesTheKey) {
    UserDefaults& defaults = restart(storeFile());
    defaults.setObject(Value("kept"), "a");
    defaults.setObject(Value("dropped"), "b");
    ASSERT_TRUE(defaults.synchronize());
    defaults.setObject(std::nullopt, "b");
    EXPECT_EQ(defaults.objectForKey("b"), std::nullopt);
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_EQ(restart(storeFile()).dictionaryRepresentation(), (Value::Dictionary{{"a", "kept"}}));
}

TEST_F(UserDefaultsTest, AValueHoldingNullIsRefusedAndTheOldValueStays) {
    UserDefaults& defaults = restart(storeFile());
    defaults.setObject(Value(1), "a");
    platform::Log::Capture log;
    defaults.setObject(Value(Value::Array{1, nullptr}), "a");
    EXPECT_EQ(defaults.objectForKey("a"), Value(1));
    EXPECT_TRUE(log.contains("non-property list"));
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, AFailedSynchronizeLeavesTheOldFile) {
    UserDefaults& defaults = restart(storeFile());
    defaults.setObject(Value("old"), "a");
    ASSERT_TRUE(defaults.synchronize());
    Bytes before = readBytes(storeFile());

    defaults.setObject(Value("new"), "a");
    platform::Log::Capture log;
    {
        ReadOnlyFolder locked(storeFile().parent_path());
        EXPECT_FALSE(defaults.synchronize());
    }
    EXPECT_TRUE(log.contains(storeFile().string()));
    EXPECT_EQ(readBytes(storeFile()), before);
    EXPECT_EQ(filesIn(storeFile().parent_path()), std::vector<fs::path>{"defaults.plist"});
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(restart(storeFile()).objectForKey("a"), Value("new"));
}

TEST_F(UserDefaultsTest, SynchronizeFailsWhereNoFolderCanBeMade) {
    fs::path blocker = parvela::test::testFolder() / "blocker";
    writeBytes(blocker, bytesOf("a file where the folder should be"));
    UserDefaults& defaults = restart(blocker / "defaults.plist");
    defaults.setObject(Value(1), "a");
    platform::Log::Capture log;
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(UserDefaultsTest, SynchronizeMakesTheFolder) {
    fs::path file = parvela::test::testFolder() / "a" / "b" / "defaults.plist";
    UserDefaults& defaults = restart(file);
    defaults.setObject(Value(1), "a");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(UserDefaultsTest, TheDefaultPlaceIsTheConfigFolderOfTheBundle) {
    fs::path config = parvela::test::testFolder() / "xdg";
    {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(UserDefaults::defaultStorePath(), config / "com.parvela.Parvela" / "defaults.plist");
    }
    {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnvironment home("HOME", "/home/someone");
        EXPECT_EQ(UserDefaults::defaultStorePath(), fs::path("/home/someone/.config/com.parvela.Parvela/defaults.plist"));
    }
}

TEST_F(UserDefaultsTest, TheStandardStoreIsTheSameObjectAfterARestart) {
    UserDefaults& before = UserDefaults::standard();
    before.setObject(Value(1), "a");
    ASSERT_TRUE(before.synchronize());
    UserDefaults::resetStandard(before.file());
    EXPECT_EQ(&UserDefaults::standard(), &before);
    EXPECT_EQ(before.objectForKey("a"), Value(1));
}

} // namespace

// A good file that cannot be read just now (permissions here; too many open files or an
// I/O error alike) is neither set aside nor written over: the sign-in survives.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsKeptAndNotWrittenOver) {
    UserDefaults& defaults = restart(storeFile());
    defaults.setObject(Value("true"), "isLogin");
    ASSERT_TRUE(defaults.synchronize());
    Bytes good = readBytes(storeFile());
    {
        platform::Log::Capture log;
        fs::permissions(storeFile(), fs::perms::none);
        if (::geteuid() == 0) ::setfsuid(65534);
        UserDefaults& unreadable = restart(storeFile());
        if (::geteuid() == 0) ::setfsuid(0);
        EXPECT_EQ(unreadable.objectForKey("isLogin"), std::nullopt);
        EXPECT_TRUE(log.contains("could not be read (open: Permission denied)"));
        unreadable.setObject(Value(1), "inMemory");
        EXPECT_EQ(unreadable.objectForKey("inMemory"), Value(1));
        EXPECT_FALSE(unreadable.synchronize());
        fs::permissions(storeFile(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(filesIn(storeFile().parent_path()), std::vector<fs::path>{"defaults.plist"});
    EXPECT_EQ(readBytes(storeFile()), good);
    EXPECT_EQ(restart(storeFile()).stringForKey("isLogin"), "true");
}

// Hand-made binary list {"bad": <UTF-16 units>, "good": "ok"}: text the store could not
// write back.
Bytes binaryListWithText(std::string_view text) {
    Bytes bytes = bytesOf("bplist00");
    std::vector<size_t> offsets;
    auto add = [&](Bytes object) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    };
    auto ascii = [](std::string_view value) {
        Bytes object{static_cast<uint8_t>(0x50 | value.size())};
        object.insert(object.end(), value.begin(), value.end());
        return object;
    };
    // UTF-16, big-endian: one unit per byte of `text`, so "\0" is U+0000.
    auto utf16 = [](std::string_view units) {
        Bytes object{static_cast<uint8_t>(0x60 | (units.size() / 2))};
        object.insert(object.end(), units.begin(), units.end());
        return object;
    };
    add({0xD2, 1, 2, 3, 4}); // a dictionary of two: keys 1, 2; values 3, 4
    add(ascii("bad"));
    add(ascii("good"));
    add(utf16(text));
    add(ascii("ok"));
    size_t table = bytes.size();
    for (size_t offset : offsets) bytes.push_back(static_cast<uint8_t>(offset));
    Bytes trailer(32, 0);
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = static_cast<uint8_t>(offsets.size());
    trailer[31] = static_cast<uint8_t>(table);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

TEST_F(UserDefaultsTest, ValuesThatCannotBeWrittenBackAreDroppedAtLoadSoSavingGoesOn) {
    const Bytes files[] = {
        binaryListWithText(std::string_view("\0a\0\0\0b", 6)), // "a", U+0000, "b"
        bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>bad</key><string>\xff\xfe</string><key>good</key><string>ok</string></dict></plist>"),
    };
    for (const Bytes& file : files) {
        SCOPED_TRACE(std::string(file.begin(), file.begin() + 6));
        writeBytes(storeFile(), file);
        platform::Log::Capture log;
        UserDefaults& defaults = restart(storeFile());
        EXPECT_EQ(defaults.objectForKey("bad"), std::nullopt);
        EXPECT_EQ(defaults.stringForKey("good"), "ok");
        EXPECT_TRUE(log.contains("cannot be saved again"));
        defaults.setObject(Value("true"), "isLogin");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(restart(storeFile()).stringForKey("isLogin"), "true");
    }
}

TEST_F(UserDefaultsTest, InterruptedWritesLeaveNothingBehindAfterTheNextStart) {
    fs::create_directories(storeFile().parent_path());
    for (const char* name : {"defaults.plist.tmp-a1B2c3", "defaults.plist.tmp-XXXXXX", "other.plist.tmp-a1B2c3",
                             "defaults.plist.tmp-longer-name"})
        writeBytes(storeFile().parent_path() / name, bytesOf("partial"));
    restart(storeFile());
    auto files = filesIn(storeFile().parent_path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"defaults.plist.tmp-longer-name", "other.plist.tmp-a1B2c3"}));
}

TEST_F(UserDefaultsTest, TheStoreAndItsFolderAreTheUsersAlone) {
    fs::create_directories(storeFile().parent_path());
    fs::permissions(storeFile().parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
    UserDefaults& defaults = restart(storeFile());
    defaults.setObject(Value("true"), "isLogin");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fs::status(storeFile().parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(storeFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}
