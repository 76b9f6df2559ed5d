// Judging a server's reply: status, header fields and body as a server may send them.
// Input: two bytes of status, then header lines up to an empty line, then the body.
#include "fuzz/FuzzEnvironment.h"
#include "platform/net/HttpRequestManager.h"
#include "platform/net/HttpResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int status = (data[0] << 8) | data[1];
    std::string_view rest = parvela::fuzz::textOf(data + 2, size - 2);
    size_t headEnd = rest.find("\n\n");
    std::string_view head = rest.substr(0, headEnd);
    std::string_view body = headEnd == std::string_view::npos ? std::string_view() : rest.substr(headEnd + 2);
    platform::HttpResponse response(std::nullopt, status, platform::Bytes(body.begin(), body.end()));
    while (!head.empty()) {
        size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos) response.addHeaderField(line.substr(0, colon), line.substr(colon + 1));
        if (end == std::string_view::npos) break;
        head.remove_prefix(end + 1);
    }
    response.mimeType();
    response.textEncodingName();
    response.allHeaderFields();
    static const platform::HttpRequestManager manager;
    static_cast<void>(manager.validate(response));
    return 0;
}
