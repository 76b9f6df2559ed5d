/*
 * Provides a web view provider for tests that only keeps the scripts handed to evaluateJavaScript.
 * It stores them in a shared list, so a test holding that list can read it after the view is gone.
 * Each completion is posted to the main run loop and receives two empty optionals only when the
 * loop turns. Every other call does nothing or returns an empty value, and a plain scroll view
 * serves as both scrollView() and providerView().
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "web/NVWebViewProvider.h"

namespace parvela::test {

// A web view that only records the scripts run in it (into a list the test may keep after
// letting go of the view) and answers each with nothing on a later turn, as engines do.
class RecordingWebView : public NVWebViewProvider {
public:
    // By default each view gets a list of its own. Passing one in lets a test keep it, or share it
    // between views.
    explicit RecordingWebView(std::shared_ptr<std::vector<std::string>> scripts = std::make_shared<std::vector<std::string>>())
        : m_scripts(std::move(scripts)) {}

    const std::shared_ptr<std::vector<std::string>>& scripts() const { return m_scripts; }

    void evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) override {
        m_scripts->push_back(script);
        // Posting instead of calling at once keeps the completion off the caller's stack. The
        // completion is copied into the task, so it still runs after the caller returns.
        if (completion) platform::RunLoop::main().post([completion] { completion(std::nullopt, std::nullopt); });
    }

    void stopLoading() override {}
    void setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>&) override {}
    void loadRequest(const platform::UrlRequest&) override {}
    void loadRequestFromString(const std::optional<std::string>&) override {}
    bool canGoBack() const override { return false; }
    void goBack() override {}
    void reload() override {}
    std::optional<platform::Url> currentURL() const override { return std::nullopt; }
    std::optional<std::string> stringByEvaluatingJavaScriptFromString(const std::string&) override { return std::nullopt; }
    std::optional<platform::UrlRequest> request() const override { return std::nullopt; }
    void setRequest(std::optional<platform::UrlRequest>) override {}
    std::optional<platform::Url> URL() const override { return std::nullopt; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const override { return m_scrollView; }
    double estimatedProgress() const override { return 0; }
    bool allowsBackForwardNavigationGestures() const override { return false; }
    void setAllowsBackForwardNavigationGestures(bool) override {}
    // Returns the same scroll view as scrollView(), so the provider has just one view.
    std::shared_ptr<platform::View> providerView() override { return m_scrollView; }

private:
    std::shared_ptr<std::vector<std::string>> m_scripts;
    std::shared_ptr<platform::ScrollView> m_scrollView = std::make_shared<platform::ScrollView>();
};

} // namespace parvela::test
