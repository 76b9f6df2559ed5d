#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/UrlRequest.h"

using platform::UrlRequest;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

UrlRequest withTwoFields() {
    UrlRequest request = UrlRequest::withString("https://example.com/a");
    request.setValueForHTTPHeaderField("Bearer one", "Authorization");
    request.setValueForHTTPHeaderField("en;q=1", "Accept-Language");
    return request;
}

struct CopyCase {
    const char* name;
    // Changes one of the two requests.
    std::function<void(UrlRequest&)> change;
    Fields changed;
};

// Copies share their fields until one changes: a change to either leaves the other as it was.
class UrlRequestCopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(UrlRequestCopyTest, AChangeToOneCopyLeavesTheOtherAsItWas) {
    const Fields original = withTwoFields().allHTTPHeaderFields();
    for (bool changeTheCopy : {true, false}) {
        SCOPED_TRACE(changeTheCopy ? "the copy changed" : "the original changed");
        UrlRequest first = withTwoFields();
        UrlRequest second = first;
        UrlRequest& changed = changeTheCopy ? second : first;
        const UrlRequest& kept = changeTheCopy ? first : second;
        GetParam().change(changed);
        EXPECT_EQ(changed.allHTTPHeaderFields(), GetParam().changed);
        EXPECT_EQ(kept.allHTTPHeaderFields(), original);
        EXPECT_EQ(kept.valueForHTTPHeaderField("authorization"), "Bearer one");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UrlRequestCopyTest,
    testing::Values(
        CopyCase{"Replaced",
                 [](UrlRequest& request) { request.setValueForHTTPHeaderField("Bearer two", "authorization"); },
                 {{"Accept-Language", "en;q=1"}, {"authorization", "Bearer two"}}},
        CopyCase{"Removed",
                 [](UrlRequest& request) { request.setValueForHTTPHeaderField(std::nullopt, "Authorization"); },
                 {{"Accept-Language", "en;q=1"}}},
        CopyCase{"Added", [](UrlRequest& request) { request.setValueForHTTPHeaderField("x", "X-New"); },
                 {{"Accept-Language", "en;q=1"}, {"Authorization", "Bearer one"}, {"X-New", "x"}}}),
    [](const testing::TestParamInfo<CopyCase>& param) { return std::string(param.param.name); });

TEST(UrlRequestTest, ARequestWithoutFieldsHasNoneToGiveOrRemove) {
    UrlRequest request = UrlRequest::withString("https://example.com/");
    request.setValueForHTTPHeaderField(std::nullopt, "Accept");
    EXPECT_TRUE(request.allHTTPHeaderFields().empty());
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept"), std::nullopt);
    int visited = 0;
    request.forEachHTTPHeaderField([&](const std::string&, const std::string&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

} // namespace
