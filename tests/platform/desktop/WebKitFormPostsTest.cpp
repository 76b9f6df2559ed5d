/*
 * Tests the two helpers for re-sending form posts. submitScript turns an address and a url-encoded
 * body into a script whose form action and decoded field pairs are JSON strings, or gives nothing
 * when the body does not decode. submission reads the array a page reports into an address and a
 * body.
 */
#include <gtest/gtest.h>

#include "platform/desktop/WebKitFormPosts.h"

using platform::Bytes;
using platform::Value;
using platform::WebKitFormPosts::submission;
using platform::WebKitFormPosts::submitScript;

namespace {

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The re-sent form carries the decoded pairs as JSON data, never as script text.
TEST(WebKitFormPosts, TheSubmissionCarriesTheBodysPairsAsData) {
    auto script = submitScript("http://s/logout?next=1", bytes("a=1+2&b=%27%29%3Balert%281%29%2F%2F&&c=&d"));
    ASSERT_TRUE(script);
    EXPECT_NE(script->find(R"(form.action = "http://s/logout?next=1";)"), std::string::npos);
    // The plus sign decodes to a space, percent escapes are decoded, the empty pair between "&&"
    // is dropped, and "d" with no "=" gets an empty value.
    EXPECT_NE(script->find(R"([["a","1 2"],["b","');alert(1)//"],["c",""],["d",""]])"), std::string::npos);
    auto quoted = submitScript("http://s/\"+alert(1)+\"", bytes("a=b"));
    ASSERT_TRUE(quoted);
    // The quotes in the address are escaped inside the JSON string, so they stay part of the
    // literal.
    EXPECT_NE(quoted->find(R"(form.action = "http://s/\"+alert(1)+\"";)"), std::string::npos);
}

TEST(WebKitFormPosts, ABodyThatIsNoUrlEncodedTextHasNoSubmission) {
    EXPECT_FALSE(submitScript("http://s/", bytes("a=%zz")));
    EXPECT_FALSE(submitScript("http://s/", bytes("a=%FF%FE")));
    // An empty body decodes to no pairs and still gives a script.
    EXPECT_TRUE(submitScript("http://s/", bytes("")));
}

// A form post a page reports: its address and body, both text; anything else is no post.
TEST(WebKitFormPosts, AReportIsTheAddressAndTheBodyAsText) {
    // Elements past the address and the body are ignored.
    auto reported = submission({Value("http://s/logout"), Value("a=1"), Value("more")});
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->address, "http://s/logout");
    EXPECT_EQ(reported->body, bytes("a=1"));
    for (const Value::Array& refused : {Value::Array{}, Value::Array{Value("http://s/")}, Value::Array{Value("http://s/"), Value(5)},
                                        Value::Array{Value(), Value("a=1")}, Value::Array{Value(true), Value("a=1")},
                                        Value::Array{Value(Value::Array{Value("http://s/")}), Value("a=1")}}) {
        EXPECT_FALSE(submission(refused)) << Value(refused).description();
    }
}

} // namespace
