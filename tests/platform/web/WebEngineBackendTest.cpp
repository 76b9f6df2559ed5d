/*
 * Checks that making either web view kind with no backend installed throws a logic_error whose
 * message says so. failureOf turns a throw into its message, or into an empty string when nothing
 * is thrown, so both kinds are checked in one loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/web/UIWebView.h"
#include "platform/web/WKWebView.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {
namespace {

// What went wrong when `make` throws; empty when it does not.
template <typename Make>
std::string failureOf(const Make& make) {
    try {
        make();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return {};
}

TEST(WebEngineBackend, AWebViewMadeWithNoBackendInstalledFailsAtOnceSayingWhy) {
    WebEngineBackend::reset();
    for (const auto& failure : {failureOf([] { std::make_shared<WKWebView>(); }),
                                failureOf([] { std::make_shared<UIWebView>(); })}) {
        EXPECT_NE(failure.find("No web backend is installed"), std::string::npos) << failure;
    }
}

} // namespace
} // namespace platform
