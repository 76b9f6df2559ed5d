#include "core/PVNet.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/drawing/Screen.h"

namespace {

// What the callers read of an API reply: the top-level members of a JSON object that are
// text, numbers, booleans or null, parsed once here and handed on. Made on a worker thread
// for a large reply, so that however deep a reply within the size bound, the main thread
// gets a few members. A body that is no JSON object (empty, other JSON, no JSON at all)
// comes to no reply.
std::optional<platform::Value> judgedReply(const platform::Bytes& body) {
    auto json = platform::Value::fromJson(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!json || !json->isDictionary()) return std::nullopt;
    const auto& members = *json->dictionary();
    auto nested = [](const auto& member) { return member.second.isDictionary() || member.second.isArray(); };
    // The usual reply has nothing to leave out: it goes on as parsed.
    if (std::none_of(members.begin(), members.end(), nested)) return std::move(json).value();
    platform::Value::Dictionary kept;
    for (const auto& member : members) {
        if (!nested(member)) kept.insert(member);
    }
    return std::optional<platform::Value>(std::in_place, std::move(kept));
}

// Replies up to this size are judged on the main thread, where that costs less than the
// two thread hand-overs of a worker (tens of microseconds on a busy machine); larger ones,
// which could take milliseconds, on a worker.
constexpr std::size_t largestReplyJudgedInPlace = 4 * 1024;

// What the HTTP client hands on, a reply body, judged and then given to the success block
// on the main thread.
platform::HttpRequestManager::Success judgedOffTheMainThread(PVNet::SuccessBlock successBlock) {
    auto shared = std::make_shared<PVNet::SuccessBlock>(std::move(successBlock));
    return [shared](const platform::Bytes& body) {
        if (body.size() <= largestReplyJudgedInPlace) {
            if (*shared) (*shared)(judgedReply(body));
            return;
        }
        platform::BackgroundQueue::shared().async<std::optional<platform::Value>>(
            [body]() { return judgedReply(body); },
            [shared](std::optional<platform::Value> judged) {
                if (*shared) (*shared)(judged);
            });
    };
}

} // namespace

PVNet& PVNet::shareNetWork() {
    static PVNet* instance = new PVNet; // lives for the process; made once even under races
    return *instance;
}

std::shared_ptr<platform::HttpRequestManager> PVNet::manager() {
    auto manager = std::make_shared<platform::HttpRequestManager>(platform::Screen::main().scale());
    static const auto acceptableContentTypes = std::make_shared<const std::set<std::string>>(
        std::set<std::string>{"application/json", "text/json", "text/javascript", "text/html"});
    manager->setAcceptableContentTypes(acceptableContentTypes);
    platform::HttpLimits limits = manager->limits();
    limits.maximumBodySize = maximumReplySize;
    limits.deadlineSeconds = replyDeadlineSeconds;
    manager->setLimits(limits);
    // Asked at every request, so that a token stored at login goes with the next one (the
    // keychain answers from what it keeps: read once at start, replaced by every store).
    // With no token stored the field is left out rather than sent with an empty bearer.
    auto token = platform::Keychain::current().text(PVKeychainService(), PVLogin::tokenAccount);
    if (token) manager->setValueForHTTPHeaderField("Bearer " + *token, "Authorization");
    // Every request restarts the reachability monitor, as the system always has: the last
    // offline check's handlers run again with the report that each request brings.
    platform::ReachabilityMonitor::shared().start();
    return manager;
}

void PVNet::requestJSONDataWithPath(const std::string& path,
                                    const std::optional<platform::Value::Dictionary>& parameters, int method,
                                    SuccessBlock successBlock, FailBlock failBlock) {
    std::string address = platform::PercentEncoding::escapeAddress(path);
    auto judging = judgedOffTheMainThread(std::move(successBlock));
    if (method == methodPOST) {
        manager()->POST(address, parameters, std::move(judging), std::move(failBlock));
    } else if (method == methodGET) {
        std::optional<platform::Value> logged;
        if (parameters) logged = platform::Value(*parameters);
        platform::NSLog("%s : 请求的URL：%@,参数：%@", __func__, address, logged);
        manager()->GET(address, parameters, std::move(judging), std::move(failBlock));
    }
}

void PVNet::networkStatusWithnetworkStatusNotReachable(std::function<void()> notReachable,
                                                       std::function<void()> reachable) {
    manager();
    platform::ReachabilityMonitor::shared().setStatusHandler(
        [notReachable = std::move(notReachable), reachable = std::move(reachable)](platform::ReachabilityStatus status) {
            if (status == platform::ReachabilityStatus::NotReachable) {
                if (notReachable) notReachable();
            } else if (reachable) {
                reachable();
            }
        });
}
