#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestEnvironment.h"

using platform::Bundle;
using platform::Value;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void writeInfo(const fs::path& folder, const Value::Dictionary& info) {
    auto bytes = Value(info).toPropertyList(Value::PlistFormat::Xml);
    writeFile(folder / "Info.plist", std::string(bytes->begin(), bytes->end()));
}

// Each test starts and ends with the main bundle found the usual way.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override { useUsualResources(); }
    void TearDown() override { useUsualResources(); }
    static void useUsualResources() {
        ::unsetenv("PARVELA_RESOURCES_DIR");
        Bundle::setMainResourcePath({});
    }
    fs::path folder(const char* name) const { return parvela::test::testFolder() / name; }
};

TEST_F(BundleTest, TheBuildsInformationIsReadWhenNothingElseIsGiven) {
    Bundle& bundle = Bundle::main();
    EXPECT_TRUE(fs::is_regular_file(bundle.resourcePath() / "Info.plist"));
    EXPECT_EQ(bundle.bundleIdentifier(), "com.parvela.Parvela");
    EXPECT_EQ(bundle.executableName(), "parvela");
    EXPECT_TRUE(bundle.shortVersionString());
    EXPECT_TRUE(bundle.bundleVersion());
}

TEST_F(BundleTest, AnOverrideComesFirstThenTheEnvironment) {
    writeInfo(folder("set"), {{"CFBundleIdentifier", "com.example.set"}});
    writeInfo(folder("environment"), {{"CFBundleIdentifier", "com.example.environment"}});
    ::setenv("PARVELA_RESOURCES_DIR", folder("environment").c_str(), 1);

    Bundle& bundle = Bundle::main();
    Bundle::setMainResourcePath(folder("set"));
    EXPECT_EQ(&Bundle::main(), &bundle);
    EXPECT_EQ(bundle.resourcePath(), folder("set"));
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.set");

    Bundle::setMainResourcePath({});
    EXPECT_EQ(bundle.resourcePath(), folder("environment"));
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.environment");
}

TEST_F(BundleTest, InformationAccessorsReadTheirKeys) {
    writeInfo(folder("app"), {
                                 {"CFBundleShortVersionString", "2.4.1"},
                                 {"CFBundleVersion", "241"},
                                 {"CFBundleExecutable", "viewer"},
                                 {"CFBundleIdentifier", "com.example.viewer"},
                                 {"LaunchCount", 3},
                             });
    Bundle::setMainResourcePath(folder("app"));
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.shortVersionString(), "2.4.1");
    EXPECT_EQ(bundle.bundleVersion(), "241");
    EXPECT_EQ(bundle.executableName(), "viewer");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.viewer");
    ASSERT_NE(bundle.objectForInfoDictionaryKey("LaunchCount"), nullptr);
    EXPECT_EQ(*bundle.objectForInfoDictionaryKey("LaunchCount"), Value(3));
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("Missing"), nullptr);
}

TEST_F(BundleTest, MissingOrUnreadableInformationIsEmpty) {
    fs::create_directories(folder("bare"));
    Bundle::setMainResourcePath(folder("bare"));
    EXPECT_TRUE(Bundle::main().infoDictionary().empty());

    writeFile(folder("broken") / "Info.plist", "<plist><dict><key>a</key>");
    platform::Log::Capture log;
    Bundle::setMainResourcePath(folder("broken"));
    EXPECT_TRUE(Bundle::main().infoDictionary().empty());
    EXPECT_EQ(Bundle::main().bundleIdentifier(), std::nullopt);
    EXPECT_TRUE(log.contains((folder("broken") / "Info.plist").string()));
}

TEST_F(BundleTest, ResourcesAreFoundByNameExtensionAndSubfolder) {
    writeFile(folder("app") / "intro.png", "png");
    writeFile(folder("app") / "README", "text");
    writeFile(folder("app") / "images" / "dot.png", "png");
    Bundle::setMainResourcePath(folder("app"));
    const Bundle& bundle = Bundle::main();
    struct Case {
        const char* name;
        const char* ext;
        const char* subfolder;
        std::optional<fs::path> expected;
    } cases[] = {
        {"intro", "png", "", folder("app") / "intro.png"},
        {"intro", ".png", "", folder("app") / "intro.png"},
        {"README", "", "", folder("app") / "README"},
        {"dot", "png", "images", folder("app") / "images" / "dot.png"},
        {"dot", "png", "", std::nullopt},
        {"intro", "jpg", "", std::nullopt},
        {"missing", "png", "images", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundle.pathForResource(c.name, c.ext, c.subfolder), c.expected) << c.name << "." << c.ext;
}

} // namespace
