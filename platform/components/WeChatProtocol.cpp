#include "platform/components/WeChatProtocol.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>


namespace platform::WeChatProtocol {

std::string authorisationAddress(std::string_view appId, std::string_view scope, std::string_view state) {
    return "weixin://app/" + std::string(appId) + "/auth/?scope=" + std::string(scope) + "&state=" + std::string(state);
}

std::string freshState() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string state;
    for (int i = 0; i < 32; ++i) state += digits[source() & 15];
    return state;
}

std::string shareAddress(std::string_view appId) { return "weixin://app/" + std::string(appId) + "/sendreq/?"; }

Value::Dictionary shareRecord(const ShareMessage& message, Scene scene) {
    Value::Dictionary record{
        {"result", "1"},
        {"returnFromApp", "0"},
        {"scene", std::to_string(static_cast<int>(scene))},
        {"sdkver", "1.5"},
        {"command", "1010"},
    };
    const bool title = message.title.has_value(), link = message.link.has_value(), image = message.image.has_value();
    if (title && !link && !image) {
        record["command"] = "1020";
        record["title"] = *message.title;
    } else if (image && !link) {
        record["fileData"] = *message.image;
        record["thumbData"] = *message.image;
        record["objectType"] = "2";
    } else if (link && title && image) {
        record["description"] = *message.title;
        record["mediaUrl"] = *message.link;
        record["objectType"] = "5";
        record["thumbData"] = *message.image;
        record["title"] = *message.title;
    }
    return record;
}

Result<Bytes> pasteboardBytes(std::string_view appId, const Value::Dictionary& record) {
    return Value(Value::Dictionary{{std::string(appId), record}}).toPropertyList(Value::PlistFormat::Binary);
}

Result<Value::Dictionary> recordFromPasteboard(const std::optional<Bytes>& bytes, std::string_view appId) {
    if (!bytes) return Error(ErrorDomain::cocoa, CocoaErrorCode::propertyListReadCorrupt, "The pasteboard holds no record.");
    const auto list = Value::fromPropertyList(*bytes);
    if (!list) return list.error();
    const Value* record = list->find(appId);
    if (!record || !record->dictionary())
        return Error(ErrorDomain::cocoa, CocoaErrorCode::propertyListReadCorrupt, "The pasteboard holds no record for this application.");
    return *record->dictionary();
}

std::map<std::string, std::string> queryPieces(std::string_view query) {
    std::map<std::string, std::string> pieces;
    while (true) {
        const std::size_t ampersand = query.find('&');
        const std::string_view piece = query.substr(0, ampersand);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            pieces[std::string(piece)] = std::string();
        } else {
            pieces[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
        }
        if (ampersand == std::string_view::npos) break;
        query.remove_prefix(ampersand + 1);
    }
    return pieces;
}

std::optional<long> resultCode(const std::optional<Value::Dictionary>& record) {
    if (!record) return std::nullopt;
    const auto found = record->find("result");
    if (found == record->end()) return std::nullopt;
    const Value& result = found->second;
    if (const std::int64_t* integer = result.integer()) return static_cast<long>(*integer);
    if (const bool* flag = result.boolean()) return *flag ? 1 : 0;
    if (const double* real = result.real()) {
        constexpr double limit = static_cast<double>(std::numeric_limits<long>::max());
        if (!std::isfinite(*real) || std::fabs(*real) >= limit) return std::nullopt;
        return static_cast<long>(std::trunc(*real));
    }
    if (const std::string* text = result.string()) {
        long value = 0;
        const char* end = text->data() + text->size();
        const char* start = text->data() + (!text->empty() && text->front() == '+' ? 1 : 0);
        if (start != text->data() && start != end && *start == '-') return std::nullopt;
        const auto [stop, problem] = std::from_chars(start, end, value);
        if (problem == std::errc() && stop == end && start != end) return value;
    }
    return std::nullopt;
}

bool isReturnAddress(std::string_view scheme) { return scheme.starts_with("wx"); }

ReturnKind classifyReturn(std::string_view addressText, const std::optional<Value::Dictionary>& record,
                          const std::optional<std::string>& awaitedState) {
    if (addressText.find("://oauth") != std::string_view::npos) return ReturnKind::Authorisation;
    if (addressText.find("://pay/") != std::string_view::npos) return ReturnKind::Payment;
    if (record) {
        const auto state = record->find("state");
        const bool authorisation =
            awaitedState && state != record->end() && state->second.string() && *state->second.string() == *awaitedState;
        if (authorisation && resultCode(record) != 0L) return ReturnKind::FailedAuthorisation;
    }
    return ReturnKind::ShareResult;
}

} // namespace platform::WeChatProtocol
