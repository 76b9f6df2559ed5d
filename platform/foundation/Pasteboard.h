#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UrlRequest.h" // Bytes

namespace platform {

// The general pasteboard: a list of items, each holding bytes under one or more type
// names. Other programs read and write it too (the WeChat app's request and return
// records travel on it), so whatever is read from it is outside input.
class Pasteboard {
public:
    using Item = std::map<std::string, Bytes>;

    virtual ~Pasteboard() = default;

    // The items now on the pasteboard, in order (none when it is empty or unreadable).
    virtual std::vector<Item> items() = 0;
    // Replaces everything on the pasteboard with these items.
    virtual void setItems(std::vector<Item> items) = 0;

    // The bytes of the first item that holds the type. A form that can ask for one type
    // alone (the desktop's) answers this without reading every item.
    virtual std::optional<Bytes> dataForPasteboardType(const std::string& type);
    // Replaces everything on the pasteboard with one item holding the bytes under the type.
    void setData(Bytes data, const std::string& type);

    // The process's pasteboard: an in-memory one until another is installed.
    static Pasteboard& general();
    static void installGeneral(std::shared_ptr<Pasteboard> pasteboard);
};

// A pasteboard only this process sees: the headless form, and the one tests start with.
class InMemoryPasteboard : public Pasteboard {
public:
    std::vector<Item> items() override { return m_items; }
    void setItems(std::vector<Item> items) override { m_items = std::move(items); }

private:
    std::vector<Item> m_items;
};

} // namespace platform
