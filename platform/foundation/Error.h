#pragma once

#include <string>
#include <utility>

namespace platform {

// A failure reported to the caller, in the platform's shape: a domain, a numeric code and
// a readable description. Expected failures travel as values, never as exceptions.
struct Error {
    std::string domain;
    long code = 0;
    std::string localizedDescription;

    Error() = default;
    Error(std::string domainName, long errorCode, std::string description)
        : domain(std::move(domainName)), code(errorCode), localizedDescription(std::move(description)) {}

    // The text a log line shows for "%@".
    std::string description() const;

    bool operator==(const Error&) const = default;
};

namespace ErrorDomain {
inline constexpr const char* url = "NSURLErrorDomain";
inline constexpr const char* keychain = "KeychainErrorDomain";
inline constexpr const char* web = "WebKitErrorDomain";
inline constexpr const char* javaScript = "JavaScriptErrorDomain";
inline constexpr const char* cocoa = "NSCocoaErrorDomain";
inline constexpr const char* posix = "NSPOSIXErrorDomain"; // codes are errno values
} // namespace ErrorDomain

// The platform's codes for failures of files and of reading and writing property lists and
// JSON (domain ErrorDomain::cocoa).
namespace CocoaErrorCode {
inline constexpr long fileReadUnknown = 256;
inline constexpr long fileReadNoSuchFile = 260;
inline constexpr long fileReadTooLarge = 263;
inline constexpr long fileWriteUnknown = 512;
inline constexpr long propertyListReadCorrupt = 3840;
inline constexpr long propertyListWriteInvalid = 3852;
} // namespace CocoaErrorCode

} // namespace platform
