#include "platform/net/HttpResponse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

struct ContentTypeCase {
    const char* name;
    std::optional<std::string> contentType;
    std::optional<std::string> mimeType;
    std::optional<std::string> textEncodingName;
};

class HttpResponseContentTypeTest : public ::testing::TestWithParam<ContentTypeCase> {};

TEST_P(HttpResponseContentTypeTest, ReadsMediaTypeAndCharset) {
    const ContentTypeCase& example = GetParam();
    HttpResponse response(std::nullopt, 200, {});
    if (example.contentType) response.addHeaderField("content-TYPE", *example.contentType);
    EXPECT_EQ(response.mimeType(), example.mimeType);
    EXPECT_EQ(response.textEncodingName(), example.textEncodingName);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HttpResponseContentTypeTest,
    ::testing::Values(ContentTypeCase{"WithCharset", "text/html; charset=UTF-8", "text/html", "UTF-8"},
                      ContentTypeCase{"UppercaseType", "Application/JSON", "application/json", std::nullopt},
                      ContentTypeCase{"QuotedCharsetWithoutBlank", "text/plain;charset=\"gbk\"", "text/plain", "gbk"},
                      ContentTypeCase{"CharsetAfterOtherParameter", "text/html; q=1; Charset=utf-8", "text/html", "utf-8"},
                      ContentTypeCase{"EmptyCharset", "text/plain; charset=", "text/plain", std::nullopt},
                      ContentTypeCase{"EmptyField", "", std::nullopt, std::nullopt},
                      ContentTypeCase{"NoField", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HttpResponseTest, RepeatedFieldsJoinUnderTheFirstSpelling) {
    HttpResponse response(std::nullopt, 200, {});
    response.addHeaderField("Set-Cookie", "a=1");
    response.addHeaderField("set-cookie", "b=2");
    response.addHeaderField("X-Other", "x");

    EXPECT_EQ(response.valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
    EXPECT_EQ(response.valueForHTTPHeaderField("Missing"), std::nullopt);
    const std::vector<std::pair<std::string, std::string>> expected{{"Set-Cookie", "a=1, b=2"}, {"X-Other", "x"}};
    EXPECT_EQ(response.allHeaderFields(), expected);
}

} // namespace
} // namespace platform
