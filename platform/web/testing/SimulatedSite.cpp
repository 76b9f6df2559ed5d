#include "platform/web/testing/SimulatedSite.h"

namespace platform {

const SimulatedPage* SimulatedSite::page(const std::string& address) const {
    auto found = m_pages.find(address);
    if (found == m_pages.end()) {
        auto hash = address.find('#');
        if (hash != std::string::npos) found = m_pages.find(address.substr(0, hash));
    }
    return found != m_pages.end() ? &found->second : nullptr;
}

std::vector<std::string> SimulatedSite::receivedAddresses() const {
    std::vector<std::string> addresses;
    for (const ReceivedRequest& received : m_received) addresses.push_back(received.request.absoluteString());
    return addresses;
}

} // namespace platform
