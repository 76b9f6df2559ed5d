#include "platform/foundation/ParserGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::parserGuard {
namespace {

bool startsTag(std::string_view rest, std::string_view name) {
    if (!rest.starts_with(name)) return false;
    if (rest.size() == name.size()) return true;
    char next = rest[name.size()];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

// Counts open <array> and <dict> elements; empty ones ("<array/>") do not nest.
bool xmlSafeToParse(std::string_view text) {
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::string_view rest = text.substr(at + 1);
        bool closing = rest.starts_with('/');
        if (closing) rest.remove_prefix(1);
        if (!startsTag(rest, "array") && !startsTag(rest, "dict")) continue;
        if (closing) {
            depth = std::max(0, depth - 1);
            continue;
        }
        size_t end = rest.find('>');
        if (end != std::string_view::npos && end > 0 && rest[end - 1] == '/') continue;
        if (++depth > maxNesting) return false;
    }
    return true;
}

// The parts of a binary property list needed to follow its containers: a trailer, a table
// of object offsets, and objects that start with a marker byte (kind and count).
class BinaryLayout {
public:
    static std::optional<BinaryLayout> read(const Bytes& bytes) {
        constexpr size_t headerSize = 8, trailerSize = 32;
        if (bytes.size() < headerSize + trailerSize) return std::nullopt;
        BinaryLayout layout(bytes);
        size_t trailer = bytes.size() - trailerSize;
        layout.m_offsetSize = bytes[trailer + 6];
        layout.m_refSize = bytes[trailer + 7];
        auto count = layout.number(trailer + 8, 8);
        auto top = layout.number(trailer + 16, 8);
        auto table = layout.number(trailer + 24, 8);
        if (!count || !top || !table || *top >= *count) return std::nullopt;
        if (layout.m_offsetSize < 1 || layout.m_offsetSize > 8 || layout.m_refSize < 1 || layout.m_refSize > 8)
            return std::nullopt;
        if (*table > trailer || *count > (trailer - *table) / layout.m_offsetSize) return std::nullopt;
        layout.m_count = *count;
        layout.m_top = *top;
        layout.m_table = *table;
        return layout;
    }

    uint64_t objectCount() const { return m_count; }
    uint64_t topObject() const { return m_top; }

    struct Members {
        bool container = false;
        std::vector<uint64_t> keys;   // of a dictionary
        std::vector<uint64_t> values; // of a dictionary, or the members of an array or set
    };

    // What an object refers to; nullopt when the bytes do not hold what they claim.
    std::optional<Members> members(uint64_t object) const {
        auto head = header(object);
        if (!head) return std::nullopt;
        bool dictionary = head->kind == Kind::Dictionary;
        if (head->kind != Kind::Array && head->kind != Kind::Set && !dictionary) return Members{};
        uint64_t refs = dictionary ? head->count * 2 : head->count;
        if (head->count > m_bytes.size() || refs > (m_bytes.size() - head->contents) / m_refSize) return std::nullopt;
        Members result{true, {}, {}};
        for (uint64_t i = 0; i < refs; ++i) {
            auto ref = number(head->contents + i * m_refSize, m_refSize);
            if (!ref || *ref >= m_count) return std::nullopt;
            (dictionary && i < head->count ? result.keys : result.values).push_back(*ref);
        }
        return result;
    }

    // Text in either encoding without a NUL character: what a dictionary key must be.
    bool isTextWithoutNul(uint64_t object) const {
        auto head = header(object);
        if (!head || (head->kind != Kind::AsciiText && head->kind != Kind::Utf16Text)) return false;
        unsigned unit = head->kind == Kind::Utf16Text ? 2 : 1;
        if (head->count > (m_bytes.size() - head->contents) / unit) return false;
        for (uint64_t i = 0; i < head->count; ++i) {
            size_t at = head->contents + i * unit;
            if (m_bytes[at] == 0 && (unit == 1 || m_bytes[at + 1] == 0)) return false;
        }
        return true;
    }

private:
    enum class Kind : uint8_t { AsciiText = 0x5, Utf16Text = 0x6, Array = 0xA, Set = 0xC, Dictionary = 0xD };
    struct Header {
        Kind kind;
        uint64_t count;
        size_t contents; // where the object's contents start
    };

    explicit BinaryLayout(const Bytes& bytes) : m_bytes(bytes) {}

    // The marker's count, or for 15 the integer object that follows it.
    std::optional<Header> header(uint64_t object) const {
        auto offset = number(m_table + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset >= m_bytes.size()) return std::nullopt;
        size_t at = *offset;
        uint8_t marker = m_bytes[at++];
        Header head{static_cast<Kind>(marker >> 4), marker & 0x0Fu, at};
        if (head.count == 0x0F) {
            if (at >= m_bytes.size() || (m_bytes[at] >> 4) != 0x1) return std::nullopt;
            unsigned width = 1u << (m_bytes[at] & 0x0F);
            auto counted = number(at + 1, width);
            if (!counted) return std::nullopt;
            head.count = *counted;
            head.contents = at + 1 + width;
        }
        return head;
    }

    std::optional<uint64_t> number(uint64_t at, unsigned width) const {
        if (width < 1 || width > 8 || at > m_bytes.size() || width > m_bytes.size() - at) return std::nullopt;
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) value = (value << 8) | m_bytes[at + i];
        return value;
    }

    const Bytes& m_bytes;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_count = 0;
    uint64_t m_top = 0;
    uint64_t m_table = 0;
};

// Walks the containers depth first from the top object without recursion, remembering
// finished objects so that shared ones are measured once. A container is one level more
// than its deepest member; other objects are none.
bool binarySafeToParse(const Bytes& bytes) {
    auto layout = BinaryLayout::read(bytes);
    if (!layout) return false;
    enum class State : uint8_t { Unseen, Open, Done };
    std::vector<State> state(layout->objectCount(), State::Unseen);
    std::vector<int> height(layout->objectCount(), 0);
    struct Step {
        uint64_t object;
        BinaryLayout::Members members;
        size_t next = 0;
        int deepest = 0;
    };
    std::vector<Step> path;
    auto enter = [&](uint64_t object) {
        auto members = layout->members(object);
        if (!members) return false;
        for (uint64_t key : members->keys)
            if (!layout->isTextWithoutNul(key)) return false;
        state[object] = State::Open;
        path.push_back({object, std::move(*members)});
        return true;
    };
    if (!enter(layout->topObject())) return false;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.members.values.size()) {
            int own = step.members.container ? step.deepest + 1 : 0;
            height[step.object] = own;
            state[step.object] = State::Done;
            path.pop_back();
            if (!path.empty()) path.back().deepest = std::max(path.back().deepest, own);
            continue;
        }
        uint64_t member = step.members.values[step.next++];
        switch (state[member]) {
        case State::Open:
            return false; // refers to itself
        case State::Done:
            step.deepest = std::max(step.deepest, height[member]);
            break;
        case State::Unseen:
            // Every object on the path is a container, so a longer path is too deep.
            if (path.size() > static_cast<size_t>(maxNesting) || !enter(member)) return false;
            break;
        }
    }
    return height[layout->topObject()] <= maxNesting;
}

} // namespace

bool jsonSafeToParse(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool propertyListSafeToParse(const Bytes& bytes) {
    constexpr std::string_view binaryHeader = "bplist00";
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(binaryHeader)) return binarySafeToParse(bytes);
    return xmlSafeToParse(text);
}

} // namespace platform::parserGuard
