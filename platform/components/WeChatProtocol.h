#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/foundation/Value.h"

// The URL-scheme protocol between an application and the WeChat app, as pure functions:
// the request addresses, the records that travel on the pasteboard, and what a return
// address means. The bridge (WeChatBridge) acts on their answers.
namespace platform::WeChatProtocol {

// The pasteboard type that carries the records.
inline constexpr const char* pasteboardType = "content";
inline constexpr const char* authErrorDomain = "weixin_auth";
inline constexpr const char* shareErrorDomain = "weixin_share";
// The code of a return whose result cannot be read as an integer.
inline constexpr long unreadableResultCode = -1;

// What a share request carries. A field that is set counts as held, empty text included.
struct ShareMessage {
    std::optional<std::string> title;
    std::optional<std::string> link;
    std::optional<Bytes> image;
    bool operator==(const ShareMessage&) const = default;
};

enum class Scene { Session = 0, Timeline = 1 };

// "weixin://app/<appId>/auth/?scope=<scope>&state=<state>"; the WeChat app gives the
// state back with its answer.
std::string authorisationAddress(std::string_view appId, std::string_view scope, std::string_view state);
// A fresh state for one sign-in request: 32 random lowercase hexadecimal digits, so that
// no other program can guess the answer it would have to forge.
std::string freshState();
// "weixin://app/<appId>/sendreq/?"
std::string shareAddress(std::string_view appId);

// The request record of a share, its keys and value kinds exactly as the WeChat app reads
// them: texts, and data for the image bytes.
Value::Dictionary shareRecord(const ShareMessage& message, Scene scene);
// The pasteboard bytes: a binary property list whose top level holds the record under the
// application id. Fails when the record cannot be written (text holding NUL).
Result<Bytes> pasteboardBytes(std::string_view appId, const Value::Dictionary& record);
// The record stored under the application id in pasteboard bytes; fails when the bytes
// are missing, not a (safe) property list, or hold no dictionary there.
Result<Value::Dictionary> recordFromPasteboard(const std::optional<Bytes>& bytes, std::string_view appId);

// The query split at every "&", each piece at its first "=" (a piece without one is a key
// with the empty text); nothing is decoded. A later piece with the same key wins.
std::map<std::string, std::string> queryPieces(std::string_view query);

// A record's "result" read as an integer: an integer, a real (truncated), a boolean, or a
// text that is a whole decimal number. nullopt for a missing record or anything else.
std::optional<long> resultCode(const std::optional<Value::Dictionary>& record);

// Whether the address is a return from the WeChat app: its scheme begins with "wx".
bool isReturnAddress(std::string_view scheme);

enum class ReturnKind { Authorisation, Payment, FailedAuthorisation, ShareResult };
// What a return means, from its whole text and the record on the pasteboard: a record
// carrying the state of the sign-in request waiting (if any) and a result other than 0 is
// a failed authorisation.
ReturnKind classifyReturn(std::string_view addressText, const std::optional<Value::Dictionary>& record,
                          const std::optional<std::string>& awaitedState);

} // namespace platform::WeChatProtocol
