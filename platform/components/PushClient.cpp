#include "platform/components/PushClient.h"

#include <cstdio>
#include <random>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/AlertView.h"

namespace platform {
namespace {

std::shared_ptr<PushClient>& installed() {
    static std::shared_ptr<PushClient> client = std::make_shared<LocalPushClient>();
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { PushClient::install(std::make_shared<LocalPushClient>()); });
    return client;
}

constexpr std::size_t tokenLength = 32;
constexpr const char* tokenKey = "deviceToken";

std::optional<Bytes> readToken(const std::filesystem::path& file) {
    auto bytes = files::read(file);
    if (!bytes) {
        if (!files::isMissing(bytes.error()))
            NSLog("Push device token unreadable, making a new one: %@", bytes.error().localizedDescription);
        return std::nullopt;
    }
    auto list = Value::fromPropertyList(*bytes);
    const Value* token = list ? list->find(tokenKey) : nullptr;
    if (token && token->data() && token->data()->size() == tokenLength) return *token->data();
    NSLog("Push device token unreadable, making a new one: %@", file.string());
    return std::nullopt;
}

Bytes makeToken() {
    std::random_device device;
    Bytes token(tokenLength);
    for (auto& byte : token) byte = static_cast<std::uint8_t>(device() & 0xff);
    return token;
}

std::string hex(const Bytes& bytes, std::size_t count) {
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < bytes.size() && i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

} // namespace

PushClient& PushClient::shared() { return *installed(); }

void PushClient::install(std::shared_ptr<PushClient> client) {
    if (client) installed() = std::move(client);
}

LocalPushClient::LocalPushClient(std::optional<std::filesystem::path> stateFile) : m_stateFile(std::move(stateFile)) {}

Bytes LocalPushClient::deviceToken() {
    if (m_token) return *m_token;
    auto file = m_stateFile.value_or(UserDefaults::standard().file().parent_path() / "push.plist");
    m_token = readToken(file);
    if (!m_token) {
        m_token = makeToken();
        auto list = Value(Value::Dictionary{{tokenKey, *m_token}}).toPropertyList(Value::PlistFormat::Xml);
        // Without the file the token lasts for this run only; the service sees a new device next time.
        if (auto failure = files::writeAtomically(file, *list).failure())
            NSLog("Push device token not kept: %@", failure->localizedDescription);
    }
    return *m_token;
}

void LocalPushClient::registerForRemoteNotificationTypes(UserNotificationType types) {
    auto& application = Application::shared();
    application.registerUserNotificationSettings(types);
    application.registerForRemoteNotifications();
    // The platform answers on a later turn, as it would after asking its push service.
    RunLoop::main().post([token = deviceToken()] { Application::shared().receiveDeviceToken(token); });
}

void LocalPushClient::setupWithOption(const Value::Dictionary& launchOptions) {
    auto launchPayload = launchOptions.find(Application::launchOptionsRemoteNotificationKey);
    if (launchPayload != launchOptions.end() && launchPayload->second.dictionary()) {
        m_received.push_back(*launchPayload->second.dictionary());
    }
    if (m_connected) return;
    m_connected = true;
    post(PushClientNotification::networkDidSetup);
    registerWithService();
}

void LocalPushClient::registerDeviceToken(const Bytes& token) {
    m_token = token;
    registerWithService();
}

void LocalPushClient::registerWithService() {
    if (!m_connected || !m_token || m_registrationID) return;
    m_registrationID = hex(*m_token, 10);
    post(PushClientNotification::networkDidRegister, Value::Dictionary{{"RegistrationID", *m_registrationID}});
    post(PushClientNotification::networkDidLogin);
}

void LocalPushClient::close() {
    if (!m_connected) return;
    m_connected = false;
    m_registrationID.reset();
    post(PushClientNotification::networkDidClose);
}

void LocalPushClient::handleRemoteNotification(const Value::Dictionary& payload) { m_received.push_back(payload); }

void LocalPushClient::showLocalNotificationAtFront(const LocalNotification& notification, const std::string& key) {
    auto identifier = notification.userInfo.find(identifierEntry);
    if (identifier == notification.userInfo.end() || !identifier->second.string() || *identifier->second.string() != key) {
        return;
    }
    if (auto shown = m_shownAlert.lock()) shown->dismiss();
    auto alert = std::make_shared<AlertView>(std::nullopt, notification.alertBody, "OK");
    alert->show();
    m_shownAlert = alert;
}

void LocalPushClient::setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                              std::shared_ptr<PushAliasCallbackTarget> target) {
    m_aliasRequests.push_back({tags, alias});
    m_alias = alias;
    RunLoop::main().post([target = std::move(target), tags = std::move(tags), alias = std::move(alias)] {
        if (target) target->tagsAliasCallback(0, tags.value_or(std::set<std::string>()), alias);
    });
}

void LocalPushClient::post(const char* name, Value userInfo) {
    RunLoop::main().post([this, name, userInfo = std::move(userInfo)]() mutable {
        NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
    });
}

} // namespace platform
