#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Learns the outcome of an alias request.
class PushAliasCallbackTarget {
public:
    virtual ~PushAliasCallbackTarget() = default;
    virtual void tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                                   const std::optional<std::string>& alias) = 0;
};

// The push-notification service's client, as far as the system's server calls use it.
class PushClient {
public:
    virtual ~PushClient() = default;

    // Sets the device's tags and alias at the service; calls the target back exactly once
    // with a result code (0 = success), the tags and the alias, on the main run loop. The
    // client keeps the target alive until then.
    virtual void setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                         std::shared_ptr<PushAliasCallbackTarget> target) = 0;

    // The process's client: a LocalPushClient until another is installed.
    static PushClient& shared();
    static void install(std::shared_ptr<PushClient> client);
};

// Keeps the tags and alias on this machine and answers success: the stand-in for a
// service this machine cannot reach. Tests read what was asked of it.
class LocalPushClient : public PushClient {
public:
    struct AliasRequest {
        std::optional<std::set<std::string>> tags;
        std::optional<std::string> alias;
    };

    void setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                 std::shared_ptr<PushAliasCallbackTarget> target) override;

    const std::vector<AliasRequest>& aliasRequests() const { return m_aliasRequests; }
    const std::optional<std::string>& alias() const { return m_alias; }

private:
    std::vector<AliasRequest> m_aliasRequests;
    std::optional<std::string> m_alias;
};

} // namespace platform
