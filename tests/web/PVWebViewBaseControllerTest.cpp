#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/web/ClassRegistry.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "web/PVWebViewBaseController.h"

using namespace platform;

namespace {

class SiteScreen : public PVWebViewBaseController {
public:
    std::optional<std::string> defaultURL() override { return "http://site.test/"; }
};

enum class Engine { WK, UI };

class PVWebViewBaseControllerTest : public parvela::test::SimulatedSiteTest,
                                    public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::UI) hidden.emplace("WKWebView");
        site->addPage("http://site.test/", {.title = "Home"});
    }
    std::optional<ClassRegistry::Hidden> hidden;
};

TEST_P(PVWebViewBaseControllerTest, LoadsTheDefaultPageAndTakesItsTitle) {
    auto screen = ViewController::make<SiteScreen>();
    screen->view();
    settle();
    EXPECT_EQ(screen->navigationBarTitle(), "Home");
    EXPECT_EQ(UserDefaults::standard().stringForKey("titleIdentifier"), "http://site.test/");
    EXPECT_EQ(screen->wkWebViewDelegate() != nullptr, GetParam() == Engine::WK);
    EXPECT_EQ(screen->uiWebViewDelegate() != nullptr, GetParam() == Engine::UI);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, PVWebViewBaseControllerTest, ::testing::Values(Engine::WK, Engine::UI),
                         [](const auto& param) { return param.param == Engine::WK ? "WKWebView" : "UIWebView"; });

} // namespace
