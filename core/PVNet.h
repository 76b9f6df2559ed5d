#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestManager.h"

// The one object through which the system talks to its API server: authorised GET and
// POST requests handing on the judged reply, and reachability split into not reachable and
// reachable. It keeps no state of its own: each request gets a fresh request manager.
class PVNet {
public:
    // The judged reply (see requestJSONDataWithPath), parsed once for every caller.
    using SuccessBlock = std::function<void(const std::optional<platform::Value>& reply)>;
    using FailBlock = std::function<void(const platform::Error& error)>;

    static constexpr int methodGET = 0;
    static constexpr int methodPOST = 1;

    static PVNet& shareNetWork();

    // The API's replies are small JSON documents: a larger one fails (-1103) well below the
    // HTTP client's own transfer limit.
    static constexpr std::size_t maximumReplySize = 64 * 1024;
    // However steadily a reply trickles in, an API call ends (-1001) after this long.
    static constexpr double replyDeadlineSeconds = 120;

    // A new request manager: the four accepted content types, "Authorization" with the
    // stored token, the reply size bound and deadline, and the process's reachability monitor (re)started.
    std::shared_ptr<platform::HttpRequestManager> manager();

    // Sends one request to the escaped address: method 0 GET (logged), 1 POST; any other
    // method sends nothing and calls neither block. Otherwise exactly one block runs, once,
    // on the main thread. The success block gets the reply as judged (on a worker thread
    // when larger than 4 KiB): the top-level members of its JSON object that are text,
    // numbers, booleans or null, parsed, so that no depth of reply stalls the main thread;
    // no reply for a body that is no JSON object (empty, other JSON, no JSON at all).
    void requestJSONDataWithPath(const std::string& path, const std::optional<platform::Value::Dictionary>& parameters,
                                 int method, SuccessBlock successBlock, FailBlock failBlock);

    // Replaces the reachability handler of every earlier caller: status 0 runs
    // `notReachable`, any other status `reachable`.
    void networkStatusWithnetworkStatusNotReachable(std::function<void()> notReachable,
                                                    std::function<void()> reachable);

private:
    PVNet() = default;
};
