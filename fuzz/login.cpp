// The login redirect's extractions: the address after login and the access token.
#include "core/PVLogin.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parvela::fuzz::prepare();
    auto url = platform::Url::fromString(parvela::fuzz::textOf(data, size));
    if (!url) return 0;
    PVLogin::getURLAfterLogin(*url);
    PVLogin::getTokenAndSaveToKeychain(*url);
    parvela::fuzz::forgetLogs();
    return 0;
}
