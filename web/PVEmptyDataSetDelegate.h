#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "platform/components/EmptyDataSetDelegate.h"
#include "platform/components/EmptyDataSetSource.h"
#include "web/PVWebViewControllerProtocol.h"

// The source and delegate of a web screen's empty-state placeholder: "the network seems
// to be down", shown exactly while isDisplay is set. It refers to its screen without
// owning it.
class PVEmptyDataSetDelegate : public platform::EmptyDataSetSource, public platform::EmptyDataSetDelegate {
public:
    static constexpr const char* titleText = "网络似乎不太好。";
    static constexpr const char* descriptionText = "请检查您的网络连接。";

    explicit PVEmptyDataSetDelegate(std::weak_ptr<PVWebViewControllerProtocol> host) : m_host(std::move(host)) {}

    std::optional<platform::AttributedString> titleForEmptyDataSet(platform::ScrollView& scrollView) override;
    std::optional<platform::AttributedString> descriptionForEmptyDataSet(platform::ScrollView& scrollView) override;
    bool emptyDataSetShouldDisplay(platform::ScrollView&) override { return isDisplay(); }
    bool emptyDataSetShouldAllowTouch(platform::ScrollView&) override { return true; }
    // Scrolling stays on, so that a pull can still refresh the page under the placeholder.
    bool emptyDataSetShouldAllowScroll(platform::ScrollView&) override { return true; }
    void emptyDataSetDidTapView(platform::ScrollView&) override {}

    std::shared_ptr<PVWebViewControllerProtocol> host() const { return m_host.lock(); }
    void setHost(std::weak_ptr<PVWebViewControllerProtocol> host) { m_host = std::move(host); }
    bool isDisplay() const { return m_isDisplay.load(); }
    void setIsDisplay(bool display) { m_isDisplay.store(display); }

private:
    std::atomic<bool> m_isDisplay{false};
    std::weak_ptr<PVWebViewControllerProtocol> m_host;
};
