#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/UserAgentText.h"

namespace UserAgentText = platform::UserAgentText;

namespace {

constexpr const char* webKitDefault =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";

// Each text as WebKitGTK 2.50 takes or refuses it.
TEST(UserAgentText, AcceptsWhatWebKitGtkAcceptsAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {webKitDefault, true},
        {std::string(webKitDefault) + " Parvela/1.0", true},
        {std::string(webKitDefault) + "Parvela/1.0", false}, // "/" inside the last version
        {"Parvela", true},
        {"Parvela/", false},
        {"", false},
        {" Foo/1", false},
        {"Foo/1 ", false},
        {"Foo/1 (a) ", false},
        {"Foo/1  Bar/2", true},
        {"Foo/1\tBar/2", true},
        {"Foo/1\nBar/2", false},
        {"Foo/1 Bar/2/3", false},
        {"Foo/1 /2", false},
        {"Foo/1.0;x", false},
        {"Foo/1 B\xC3\xA4r/2", false}, // non-ASCII outside a comment
        {"(comment) Foo/1", false},
        {"Foo/1 (a (nested) b)", true},
        {"Foo/1 (a(b)", false},
        {"Foo/1 a)", false},
        {"Foo/1 (unclosed", false},
        {"Foo/1 (a\\)b)", true},
        {"Foo/1 (\xC3\xBC)", true},
        {"Foo/1 (a\nb)", false},
        {"Foo/1()", true},
        {"Foo/1 (x)Bar/2", true},
        {"Foo/1 (x)(y)", true},
    };
    for (const Case& each : cases) EXPECT_EQ(UserAgentText::isValid(each.text), each.valid) << '"' << each.text << '"';
}

TEST(UserAgentText, SuffixGluedToTheDefaultGetsABlankAndAnythingValidGoesAsItIs) {
    struct Case {
        std::string wanted;
        std::optional<std::string> sent;
    };
    const std::string base = webKitDefault;
    const Case cases[] = {
        {base + "Parvela/1.0", base + " Parvela/1.0"},
        {base + " Parvela/1.0", base + " Parvela/1.0"},
        {"Custom/2 (Linux)", "Custom/2 (Linux)"},
        {base, base},
        {base + "/1.0", std::nullopt}, // nothing that could stand on its own
        {"Other/1Parvela/1.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& each : cases) EXPECT_EQ(UserAgentText::sendable(each.wanted, base), each.sent) << each.wanted;
}

} // namespace
