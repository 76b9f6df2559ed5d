#include <gtest/gtest.h>

#include "platform/desktop/WebKitFormPosts.h"

using platform::Bytes;
using platform::WebKitFormPosts::submitScript;

namespace {

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The re-sent form carries the decoded pairs as JSON data, never as script text.
TEST(WebKitFormPosts, TheSubmissionCarriesTheBodysPairsAsData) {
    auto script = submitScript("http://s/logout?next=1", bytes("a=1+2&b=%27%29%3Balert%281%29%2F%2F&&c=&d"));
    ASSERT_TRUE(script);
    EXPECT_NE(script->find(R"(form.action = "http://s/logout?next=1";)"), std::string::npos);
    EXPECT_NE(script->find(R"([["a","1 2"],["b","');alert(1)//"],["c",""],["d",""]])"), std::string::npos);
    auto quoted = submitScript("http://s/\"+alert(1)+\"", bytes("a=b"));
    ASSERT_TRUE(quoted);
    EXPECT_NE(quoted->find(R"(form.action = "http://s/\"+alert(1)+\"";)"), std::string::npos);
}

TEST(WebKitFormPosts, ABodyThatIsNoUrlEncodedTextHasNoSubmission) {
    EXPECT_FALSE(submitScript("http://s/", bytes("a=%zz")));
    EXPECT_FALSE(submitScript("http://s/", bytes("a=%FF%FE")));
    EXPECT_TRUE(submitScript("http://s/", bytes("")));
}

} // namespace
