#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/foundation/Value.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/LocalNotification.h"

namespace platform {

class AlertView;

// Learns the outcome of an alias request.
class PushAliasCallbackTarget {
public:
    virtual ~PushAliasCallbackTarget() = default;
    virtual void tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                                   const std::optional<std::string>& alias) = 0;
};

// The client's status notifications, posted on the default centre on the main run loop
// with the client as sender.
namespace PushClientNotification {
inline constexpr const char* networkDidSetup = "PushClientNetworkDidSetupNotification";
inline constexpr const char* networkDidClose = "PushClientNetworkDidCloseNotification";
// User info: "RegistrationID".
inline constexpr const char* networkDidRegister = "PushClientNetworkDidRegisterNotification";
inline constexpr const char* networkDidLogin = "PushClientNetworkDidLoginNotification";
// User info: "title", "content", "extras".
inline constexpr const char* networkDidReceiveMessage = "PushClientNetworkDidReceiveMessageNotification";
// User info: "error" (text).
inline constexpr const char* serviceError = "PushClientServiceErrorNotification";
} // namespace PushClientNotification

// The push-notification service's client.
class PushClient {
public:
    virtual ~PushClient() = default;

    // Asks the platform for a device token and for leave to notify the user of `types`.
    virtual void registerForRemoteNotificationTypes(UserNotificationType types) = 0;
    // Connects to the service; a payload the application was launched with is recorded.
    virtual void setupWithOption(const Value::Dictionary& launchOptions) = 0;
    // The token the platform gave the application.
    virtual void registerDeviceToken(const Bytes& token) = 0;
    // Records a remote notification the application received.
    virtual void handleRemoteNotification(const Value::Dictionary& payload) = 0;
    // Shows an alert with the notification's body, but only for a notification of this
    // client's own: one whose user info holds the client's identifier entry equal to `key`.
    virtual void showLocalNotificationAtFront(const LocalNotification& notification, const std::string& key) = 0;
    // Known once the service has registered the device.
    virtual std::optional<std::string> registrationID() const = 0;

    // Sets the device's tags and alias at the service; calls the target back exactly once
    // with a result code (0 = success), the tags and the alias, on the main run loop. The
    // client keeps the target alive until then.
    virtual void setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                         std::shared_ptr<PushAliasCallbackTarget> target) = 0;

    // The process's client: a LocalPushClient until another is installed.
    static PushClient& shared();
    static void install(std::shared_ptr<PushClient> client);
};

// The push client of this desktop, where this machine plays the push service: the device
// token is made once per user and kept beside the user defaults (the same token at every
// start), the service's answers come from the client itself, and payloads arrive through
// the local delivery channel (PushDelivery). Nothing leaves the machine.
class LocalPushClient : public PushClient {
public:
    // The entry in a local notification's user info that marks it as this client's.
    static constexpr const char* identifierEntry = "_local_push_identifier";

    struct AliasRequest {
        std::optional<std::set<std::string>> tags;
        std::optional<std::string> alias;
    };

    // The token file: "push.plist" beside the standard defaults' file unless given.
    explicit LocalPushClient(std::optional<std::filesystem::path> stateFile = std::nullopt);

    void registerForRemoteNotificationTypes(UserNotificationType types) override;
    void setupWithOption(const Value::Dictionary& launchOptions) override;
    void registerDeviceToken(const Bytes& token) override;
    void handleRemoteNotification(const Value::Dictionary& payload) override;
    void showLocalNotificationAtFront(const LocalNotification& notification, const std::string& key) override;
    std::optional<std::string> registrationID() const override { return m_registrationID; }
    void setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                 std::shared_ptr<PushAliasCallbackTarget> target) override;

    // Closes the connection (networkDidClose) when the application ends; set-up opens it again.
    void close();

    const std::vector<AliasRequest>& aliasRequests() const { return m_aliasRequests; }
    const std::optional<std::string>& alias() const { return m_alias; }
    // What the application handed over, launch payload first.
    const std::vector<Value::Dictionary>& receivedNotifications() const { return m_received; }

    // The user's device token: read from the state file, or made and stored there.
    Bytes deviceToken();

private:
    void post(const char* name, Value userInfo = {});
    void registerWithService();

    // The one push alert shown: a newer one replaces it, so alerts never pile up.
    std::weak_ptr<AlertView> m_shownAlert;

    std::optional<std::filesystem::path> m_stateFile;
    std::optional<Bytes> m_token;
    std::vector<AliasRequest> m_aliasRequests;
    std::optional<std::string> m_alias;
    std::optional<std::string> m_registrationID;
    std::vector<Value::Dictionary> m_received;
    bool m_connected = false;
};

} // namespace platform
