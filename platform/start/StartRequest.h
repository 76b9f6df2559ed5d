#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Result.h"

namespace platform {

// What a start's command line asks for, checked before anything is handed over:
//   parvela [URL...]        each URL goes to Application::handleOpenURL
//   parvela --push FILE     the JSON object in FILE (PushDelivery's checks) goes to
//                           Application::receiveRemoteNotification
//   parvela --help          the usage; parvela --version, the version (nothing starts)
// Both the launcher and the application read it, so that each refuses the same input.
struct StartRequest {
    std::vector<std::string> urls;
    std::vector<std::string> payloads; // JSON objects, as compact text
    bool help = false;
    bool version = false;

    // Fails with why it cannot be done (a usage error, EINVAL, or why a payload file is
    // refused). The payload files are read here, in the starting process, so that the
    // running instance never opens a file someone names.
    static Result<StartRequest> read(const std::vector<std::string>& arguments);

    // The form the requests travel in to the running instance: one argument each.
    static constexpr std::string_view urlPrefix = "--open-url=";
    static constexpr std::string_view payloadPrefix = "--push-payload=";
    std::vector<std::string> forwardedArguments() const;

    // What --help and --version print.
    static std::string usageText();
    static std::string versionText();
};

} // namespace platform
