#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

fs::path folder() {
    fs::path here = parvela::test::testFolder() / "results";
    fs::create_directories(here);
    return here;
}

TEST(Result, AFailureHasNoValueToReadOrCompare) {
    Result<std::string> failed = Error(ErrorDomain::cocoa, CocoaErrorCode::fileReadUnknown, "read: Input/output error");
    EXPECT_FALSE(failed.ok());
    EXPECT_THROW(static_cast<void>(failed.value()), std::bad_variant_access);
    EXPECT_FALSE(failed == std::string());
    EXPECT_EQ(failed.valueOr("fallback"), "fallback");
    EXPECT_EQ(failed.asOptional(), std::nullopt);

    Result<std::string> read = "text";
    EXPECT_THROW(static_cast<void>(read.error()), std::bad_variant_access);
    EXPECT_EQ(read, "text");
    EXPECT_EQ(read.failure(), std::nullopt);
}

TEST(Result, TheFailureOutlivesTheResultItCameFrom) {
    auto failure = Result<void>(Error(ErrorDomain::cocoa, CocoaErrorCode::fileWriteUnknown, "rename over x")).failure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->localizedDescription, "rename over x");
    EXPECT_EQ(Result<void>().failure(), std::nullopt);
}

// The file helpers fail in the Cocoa domain with the platform's file codes; a missing file
// is told apart from one that is there but unreadable.
TEST(Result, FileFailuresCarryTheCocoaFileCodes) {
    const fs::path plainFile = folder() / "plain";
    std::ofstream(plainFile) << "x";
    struct Case {
        const char* name;
        fs::path file;
        long code;
        bool missing;
    };
    const std::vector<Case> cases{
        {"no such file", folder() / "absent", CocoaErrorCode::fileReadNoSuchFile, true},
        {"a file on the way", plainFile / "inside", CocoaErrorCode::fileReadNoSuchFile, true},
        {"a folder", folder(), CocoaErrorCode::fileReadUnknown, false},
    };
    for (const Case& c : cases) {
        auto read = files::read(c.file);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error().domain, ErrorDomain::cocoa) << c.name;
        EXPECT_EQ(read.error().code, c.code) << c.name;
        EXPECT_EQ(files::isMissing(read.error()), c.missing) << c.name;
        EXPECT_FALSE(read.error().localizedDescription.empty()) << c.name;
    }

    auto written = files::writeAtomically(plainFile / "inside", Bytes{1});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().domain, ErrorDomain::cocoa);
    EXPECT_EQ(written.error().code, CocoaErrorCode::fileWriteUnknown);
    EXPECT_NE(written.error().localizedDescription.find(plainFile.string()), std::string::npos);
    EXPECT_FALSE(files::isMissing(written.error()));
}

TEST(Result, ParserFailuresCarryTheCocoaPropertyListCodes) {
    struct Case {
        const char* name;
        Result<Value> parsed;
    };
    const std::vector<Case> reads{
        {"text that is no JSON", Value::fromJson("{\"a\": ")},
        {"JSON nested too deep", Value::fromJson(std::string(1000, '['))},
        {"bytes that are no property list", Value::fromPropertyList(Bytes{'x', 'y'})},
    };
    for (const Case& c : reads) {
        ASSERT_FALSE(c.parsed.ok()) << c.name;
        EXPECT_EQ(c.parsed.error().domain, ErrorDomain::cocoa) << c.name;
        EXPECT_EQ(c.parsed.error().code, CocoaErrorCode::propertyListReadCorrupt) << c.name;
    }
    auto plist = Value(Value::Array{Value()}).toPropertyList(Value::PlistFormat::Xml);
    ASSERT_FALSE(plist.ok());
    EXPECT_EQ(plist.error().code, CocoaErrorCode::propertyListWriteInvalid);
    auto json = Value(Bytes{1}).toJson();
    ASSERT_FALSE(json.ok());
    EXPECT_EQ(json.error().code, CocoaErrorCode::propertyListWriteInvalid);
}

} // namespace
} // namespace platform::test
