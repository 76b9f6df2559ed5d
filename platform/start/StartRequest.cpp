#include "platform/start/StartRequest.h"

#include <cerrno>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PushPayloadFile.h"
#include "platform/foundation/Url.h"

namespace platform {
namespace {

Error usage(const std::string& detail) {
    return Error(ErrorDomain::posix, EINVAL, detail + "\nusage: parvela [URL...] [--push PAYLOAD.json]");
}

} // namespace

Result<StartRequest> StartRequest::read(const std::vector<std::string>& arguments) {
    StartRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string> payloadPath;
        if (argument == "--help") {
            request.help = true;
        } else if (argument == "--version") {
            request.version = true;
        } else if (argument == "--push") {
            if (i + 1 == arguments.size()) return usage("--push needs a payload file");
            payloadPath = arguments[++i];
        } else if (argument.starts_with("--push=")) {
            payloadPath = argument.substr(7);
        } else if (argument.starts_with("-")) {
            return usage("unknown option " + argument);
        } else if (auto url = Url::fromString(argument); url && url->scheme()) {
            request.urls.push_back(argument);
        } else {
            return usage("not an address: " + argument);
        }
        if (payloadPath) {
            auto payload = PushDelivery::readPayloadFile(*payloadPath);
            if (!payload) return payload.error();
            std::string compact = Value(*payload).toJson().valueOr("{}");
            // What goes over is held to the same bound as the file (escapes can lengthen it).
            if (auto checked = PushDelivery::readPayload(compact); !checked) return checked.error();
            request.payloads.push_back(std::move(compact));
        }
    }
    return request;
}

std::vector<std::string> StartRequest::forwardedArguments() const {
    std::vector<std::string> forwarded;
    for (const auto& url : urls) forwarded.push_back(std::string(urlPrefix) + url);
    for (const auto& payload : payloads) forwarded.push_back(std::string(payloadPrefix) + payload);
    return forwarded;
}

std::string StartRequest::usageText() {
    return "usage: parvela [URL...] [--push FILE]\n"
           "       parvela --help | --version\n"
           "\n"
           "Starts Parvela, or hands the request to the one already running.\n"
           "  URL          an address for the application to open (the WeChat return address,\n"
           "               parvela:// links)\n"
           "  --push FILE  a push notification: FILE holds one JSON object of at most " +
           std::to_string(PushDelivery::maximumPayloadSize) +
           " bytes\n"
           "  --help       prints this and ends\n"
           "  --version    prints the version and ends\n"
           "\n"
           "Environment:\n"
           "  PARVELA_SITE=ROOT               the content site, its account pages and its API, all\n"
           "                                  on the one server at ROOT (http://host:port)\n"
           "  PARVELA_WECHAT_APP_SECRET       the WeChat application secret\n"
           "  PARVELA_ANALYTICS_APP_KEY       the usage-analytics application key\n"
           "  PARVELA_RESOURCES_DIR           the application bundle's resources folder\n"
           "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME\n"
           "                                  where the settings, the cookies and site data,\n"
           "                                  and the cache are kept\n";
}

std::string StartRequest::versionText() {
    const Value* version = Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    return "parvela " + (version && version->string() ? *version->string() : std::string("unknown")) + "\n";
}

} // namespace platform
