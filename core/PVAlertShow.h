#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Every alert of the system: the missing WeChat client, the forced and the optional
// update, and the logout confirmation. The update alerts are sent to a new object made
// with std::make_shared; their "立即更新" button keeps that object alive until the alert
// is gone.
class PVAlertShow : public std::enable_shared_from_this<PVAlertShow> {
public:
    using Block = std::function<void()>;

    // "登录失败" on the platform's simple alert, with the one button "好的".
    static void alertShow();
    // "更新提醒" with the stored "alertMessage", read now, and the one button "立即更新".
    // The message comes from the server: past maxMessageLength bytes it is cut and ends in
    // "...", so that laying it out cannot hold the main thread.
    void mustUpdateVersionAlert();
    static constexpr std::size_t maxMessageLength = 2000;
    // The same with "跳过此版本" before "立即更新".
    void shouldUpdateVersionAlert();
    // Opens the stored "ParvelaAppStoreLink" under the itms-apps scheme: the text between
    // its first "://" and the next (or the end). Without a stored link, or one without
    // "://" or with nothing after it, nothing opens.
    void gotoAppstore();
    // "确定要退出吗 ？": "确定" runs the first block, "取消" the second; a tap beside the
    // card closes it and runs neither. An absent block is skipped.
    static void logoutAlertWithDetermineLogoutBlock(Block determineLogoutBlock, Block cancleBlock);

    // Kept for callers; no alert reads them.
    const std::optional<std::string>& versionSaved() const { return m_versionSaved; }
    void setVersionSaved(std::optional<std::string> version) { m_versionSaved = std::move(version); }
    const std::optional<std::string>& alertMessage() const { return m_alertMessage; }
    void setAlertMessage(std::optional<std::string> message) { m_alertMessage = std::move(message); }

private:
    enum class UpdateKind { Forced, Optional };
    void showUpdateAlert(UpdateKind kind);

    std::optional<std::string> m_versionSaved;
    std::optional<std::string> m_alertMessage;
};
