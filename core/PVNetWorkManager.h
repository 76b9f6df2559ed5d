#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/PVRefreshableView.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/views/View.h"


// The system's calls to its API server (the user information after a login, the device
// registration and the version check) and the offline check of a failed page load. Made
// with std::make_shared: a version check, an alias callback, an installed offline check
// and a banner's removal keep their manager alive until they are done.
class PVNetWorkManager : public platform::PushAliasCallbackTarget,
                         public std::enable_shared_from_this<PVNetWorkManager> {
public:
    // The address is the login redirect; it is not read, the token travels in the header.
    static void getUserInfoWithToken(const platform::Url& url);
    static void sendDeviceTokenAndUserIDToClient();

    void compareVersionWithSever();
    void compareMethodWithJSON(const std::optional<platform::Value>& json);

    // What the calls do with the reply PVNet judged, on the main thread.
    static void userInfoReply(const std::optional<platform::Value>& json);
    void versionReply(const std::optional<platform::Value>& json);
    // The same with a reply body that passed the HTTP client's judging, parsed as it is:
    // reachable without a server for tests and fuzzing.
    static void userInfoReply(const platform::Bytes& body);
    void versionReply(const platform::Bytes& body);

    void tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                           const std::optional<std::string>& alias) override;

    // Installs, on the process's one reachability monitor, the handlers of this check in
    // place of any earlier check's: not reachable shows the offline banner in `view` (once
    // per manager, for 2 s), posts "displayEmptyTemplate" and ends the web view's
    // pull-to-refresh; reachable posts "hideEmptyTemplate" and removes the banner.
    // `animationView` is not used.
    void monitoringNetWorkState(const std::shared_ptr<platform::View>& view,
                                const std::shared_ptr<platform::View>& animationView,
                                const std::shared_ptr<PVRefreshableView>& webView);
    void layoutLabel(const std::shared_ptr<platform::View>& view);
    void isRemoveFromSuperView(const std::shared_ptr<platform::View>& view);
    void endRefreshState(const std::shared_ptr<PVRefreshableView>& webView);
    // The banner of this manager: absent until the first one is built, kept afterwards.
    const std::shared_ptr<platform::View>& netView() const { return m_netView; }

    static constexpr double bannerSeconds = 2.0;
    // The offline check's notifications, posted with the manager as sender.
    static constexpr const char* displayEmptyTemplateName = "displayEmptyTemplate";
    static constexpr const char* hideEmptyTemplateName = "hideEmptyTemplate";

private:
    std::shared_ptr<platform::View> m_netView;
};
