#include "platform/components/PushClient.h"

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

std::shared_ptr<PushClient>& installed() {
    static std::shared_ptr<PushClient> client = std::make_shared<LocalPushClient>();
    return client;
}

} // namespace

PushClient& PushClient::shared() { return *installed(); }

void PushClient::install(std::shared_ptr<PushClient> client) {
    if (client) installed() = std::move(client);
}

void LocalPushClient::setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                              std::shared_ptr<PushAliasCallbackTarget> target) {
    m_aliasRequests.push_back({tags, alias});
    m_alias = alias;
    RunLoop::main().post([target = std::move(target), tags = std::move(tags), alias = std::move(alias)] {
        if (target) target->tagsAliasCallback(0, tags.value_or(std::set<std::string>()), alias);
    });
}

} // namespace platform
