#include "platform/foundation/ParserGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::parserGuard {
namespace {

// Reads XML the way the property-list library's own reader does, as far as nesting goes:
// comments, CDATA sections, processing instructions and the document type are skipped; a
// tag's name runs to the first blank, "<" or ">", and its end is the next ">" outside
// double quotes (so <array x="/>"> opens an array); a tag is empty when "/" stands right
// before that ">". Where the library would stop with an error, reading stops too.
class XmlNesting {
public:
    explicit XmlNesting(std::string_view text) : m_text(text) {}

    // The deepest nesting of <array> and <dict> the library builds from the text.
    int deepest() {
        while (skipTo('<')) {
            ++m_at;
            if (startsWith("!--")) {
                if (!skipPast("-->")) break;
            } else if (startsWith("![CDATA[")) {
                if (!skipPast("]]>")) break;
            } else if (startsWith("?")) {
                if (!skipPastOutsideQuotes("?>")) break;
            } else if (startsWith("!DOCTYPE")) {
                if (!skipDocumentType()) break;
            } else if (startsWith("!")) {
                break;
            } else if (!tag()) {
                break;
            }
        }
        return m_deepest;
    }

private:
    bool startsWith(std::string_view prefix) const { return m_text.substr(m_at).starts_with(prefix); }
    bool skipTo(char c) {
        m_at = m_text.find(c, m_at);
        return m_at != std::string_view::npos;
    }
    bool skipPast(std::string_view end) {
        m_at = m_text.find(end, m_at);
        if (m_at == std::string_view::npos) return false;
        m_at += end.size();
        return true;
    }
    // Moves to the first of `stops` outside double-quoted runs.
    bool findOutsideQuotes(std::string_view stops) {
        while (m_at < m_text.size()) {
            if (m_text[m_at] == '"') {
                size_t close = m_text.find('"', m_at + 1);
                if (close == std::string_view::npos) return false;
                m_at = close + 1;
                continue;
            }
            if (stops.find(m_text[m_at]) != std::string_view::npos) return true;
            ++m_at;
        }
        return false;
    }
    bool skipPastOutsideQuotes(std::string_view end) {
        while (m_at < m_text.size()) {
            if (startsWith(end)) {
                m_at += end.size();
                return true;
            }
            if (m_text[m_at] == '"') {
                size_t close = m_text.find('"', m_at + 1);
                if (close == std::string_view::npos) return false;
                m_at = close;
            }
            ++m_at;
        }
        return false;
    }
    bool skipDocumentType() {
        m_at += 8;
        if (!findOutsideQuotes("[>")) return false;
        if (m_text[m_at] == '>') {
            ++m_at;
            return true;
        }
        return skipPastOutsideQuotes("]>");
    }
    bool tag() {
        size_t nameStart = m_at;
        size_t nameEnd = m_text.find_first_of(std::string_view(" \r\n\t<>"), m_at);
        if (nameEnd == std::string_view::npos) return false;
        m_at = nameEnd;
        if (m_text[m_at] != '>' && !findOutsideQuotes("<>")) return false;
        if (m_text[m_at] != '>') return false;
        bool empty = m_text[m_at - 1] == '/';
        std::string_view name = m_text.substr(nameStart, nameEnd - nameStart);
        if (empty && name.ends_with('/')) name.remove_suffix(1);
        ++m_at;
        if (name == "/array" || name == "/dict") {
            m_depth = std::max(0, m_depth - 1);
        } else if (name == "array" || name == "dict") {
            // An empty one is a level too, with nothing inside.
            m_deepest = std::max(m_deepest, m_depth + 1);
            if (!empty) ++m_depth;
        }
        return true;
    }

    std::string_view m_text;
    size_t m_at = 0;
    int m_depth = 0;
    int m_deepest = 0;
};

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

int xmlNesting(std::string_view text) { return XmlNesting(text).deepest(); }

bool propertyListSafeToParse(const Bytes& bytes) {
    constexpr std::string_view binaryHeader = "bplist00";
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(binaryHeader)) return binarySafeToParse(bytes);
    return xmlNesting(text) <= maxNesting;
}

} // namespace platform::parserGuard
