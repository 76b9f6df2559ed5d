/*
 * Converts Values to and from property lists through libplist's node tree. Reading checks the
 * bytes, has plist_from_memory build a tree owned by a Node, then walks it with fromNode, which
 * counts depth and hands arrays and dictionaries to helpers that recurse back into it. A single
 * node that cannot become a Value fails the whole read. Writing builds a tree bottom-up with
 * toNode, refusing null, unwritable text and dates out of range, then serialises it as XML or
 * binary and copies the library's buffer into Bytes before freeing it.
 */
#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/foundation/ParserGuard.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

// Property-list dates count from 2001-01-01; ours from 1970-01-01.
constexpr double secondsFrom1970To2001 = 978307200;

// Lets unique_ptr free a libplist node; nodes handed to a container with release() belong to that
// container from then on.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Frees the key texts that dictionary iteration hands out, which the caller owns.
struct MallocDeleter {
    void operator()(char* text) const { std::free(text); }
};

// Declared ahead, as the array and dictionary readers recurse into it.
std::optional<Value> fromNode(plist_t node, int depth);

// Members are read one level deeper; one unreadable member fails the whole array, so a partial
// array is never returned.
std::optional<Value> arrayFromNode(plist_t node, int depth) {
    Value::Array array;
    uint32_t count = plist_array_get_size(node);
    array.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto member = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!member) return std::nullopt;
        array.push_back(std::move(*member));
    }
    return Value(std::move(array));
}

// The iterator is owned at once, so it is freed on every way out of the loop, including failures.
std::optional<Value> dictionaryFromNode(plist_t node, int depth) {
    Value::Dictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    while (true) {
        char* rawKey = nullptr;
        plist_t member = nullptr;
        plist_dict_next_item(node, iterator, &rawKey, &member);
        std::unique_ptr<char, MallocDeleter> key(rawKey);
        // A null member ends the iteration: what has been gathered is the result, an empty
        // dictionary for an empty node.
        if (!member) return Value(std::move(dictionary));
        if (!key) return std::nullopt;
        auto value = fromNode(member, depth + 1);
        if (!value) return std::nullopt;
        // A key given twice keeps its last value.
        dictionary.insert_or_assign(key.get(), std::move(*value));
    }
}

std::optional<Value> fromNode(plist_t node, int depth) {
    // The root is read at depth 0, so a tree nested deeper than parserGuard::maxNesting fails here
    // instead of recursing further; a null root, left when nothing was parsed, fails too.
    if (!node || depth > parserGuard::maxNesting) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        // Negative integers are kept as their two's complement.
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // A stored 0xFFFFFFFFFFFFFFFF reads back as -1, which matches how toNode writes negative
        // integers.
        return Value(static_cast<long long>(static_cast<int64_t>(number)));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The explicit length keeps any bytes after a NUL; a null pointer reads as empty text.
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        auto* first = reinterpret_cast<const uint8_t*>(bytes);
        return Value(bytes ? Bytes(first, first + length) : Bytes{});
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // For example, 0 seconds and 500000 microseconds give 978307200.5, half a second past the
        // start of 2001.
        return Value(Date{seconds + microseconds / 1e6 + secondsFrom1970To2001});
    }
    case PLIST_ARRAY:
        return arrayFromNode(node, depth);
    case PLIST_DICT:
        return dictionaryFromNode(node, depth);
    default:
        return std::nullopt; // keyed-archive references and the like are not values
    }
}

// Text the library cannot give back as it was: with NUL (its texts end there), or not
// UTF-8 (the binary form stores it as UTF-16 and cannot read such bytes back).
bool unwritable(const std::string& text) {
    // NUL matters because the text reaches the library through c_str(), which ends there.
    return text.find('\0') != std::string::npos || !PercentEncoding::isValidUtf8(text);
}

// floor keeps the microseconds non-negative before 2001: 978307199.25 gives since2001 -0.75, whole
// -1, microseconds 250000.
Node dateNode(Date date) {
    double since2001 = date.secondsSince1970 - secondsFrom1970To2001;
    double whole = std::floor(since2001);
    auto microseconds = static_cast<int64_t>(std::llround((since2001 - whole) * 1e6));
    // Rounding can reach a full second, as 0.9999996 does (999999.6 rounds to 1000000); it is
    // carried into the seconds.
    if (microseconds == 1000000) {
        whole += 1;
        microseconds = 0;
    }
    // The library keeps 32-bit seconds: about 1933 to 2069.
    if (!std::isfinite(whole) || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return nullptr;
    return Node(plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(microseconds)));
}

// Null, text holding NUL or not UTF-8, and dates out of the library's range cannot be written.
Node toNode(const Value& value) {
    // Any unwritable member makes the whole result null; containers built so far are freed by
    // their Node on return.
    switch (value.kind()) {
    case Value::Kind::Null:
        return nullptr;
    case Value::Kind::String:
        if (unwritable(*value.string())) return nullptr;
        return Node(plist_new_string(value.string()->c_str()));
    case Value::Kind::Integer:
        // A negative integer goes in as its two's complement, so -1 is written as the all-ones
        // value and fromNode reads it back as -1.
        return Node(plist_new_uint(static_cast<uint64_t>(*value.integer())));
    case Value::Kind::Real:
        return Node(plist_new_real(*value.real()));
    case Value::Kind::Boolean:
        return Node(plist_new_bool(*value.boolean() ? 1 : 0));
    case Value::Kind::Data:
        // Data is copied by its size, so it may hold NUL bytes, unlike text.
        return Node(plist_new_data(reinterpret_cast<const char*>(value.data()->data()), value.data()->size()));
    case Value::Kind::Date:
        return dateNode(*value.date());
    case Value::Kind::Array: {
        Node array(plist_new_array());
        for (const Value& member : *value.array()) {
            Node node = toNode(member);
            if (!node) return nullptr;
            // Ownership moves into the array only once the member is fully built.
            plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case Value::Kind::Dictionary: {
        Node dictionary(plist_new_dict());
        for (const auto& [key, member] : *value.dictionary()) {
            Node node = toNode(member);
            // Keys are checked like text values, as they also reach the library through c_str().
            if (!node || unwritable(key)) return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), node.release());
        }
        return dictionary;
    }
    }
    return nullptr;
}

} // namespace

Result<Value> Value::fromPropertyList(const Bytes& bytes) {
    const Error unreadable(ErrorDomain::cocoa, CocoaErrorCode::propertyListReadCorrupt, "The data is not a property list.");
    // An empty input fails before parsing, and the length must fit the library's 32-bit length
    // parameter.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return unreadable;
    // The nesting check runs before the library builds any tree.
    if (!parserGuard::propertyListSafeToParse(bytes)) return unreadable;
    plist_t raw = nullptr;
    // The library's return code is not read: a failed parse leaves raw null, which fromNode
    // rejects.
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &raw);
    Node root(raw);
    // The Value holds copies, so the tree is freed when root leaves scope.
    if (auto value = fromNode(root.get(), 0)) return std::move(*value);
    return unreadable;
}

Result<Bytes> Value::toPropertyList(PlistFormat format) const {
    const Error unwritable(ErrorDomain::cocoa, CocoaErrorCode::propertyListWriteInvalid,
                           "The value holds something a property list cannot hold.");
    Node root = toNode(*this);
    if (!root) return unwritable;
    // The library writes nothing unless the output pointer starts out null.
    char* output = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Xml) plist_to_xml(root.get(), &output, &length);
    else plist_to_bin(root.get(), &output, &length);
    // No output buffer means the library could not serialise the tree.
    if (!output) return unwritable;
    auto* first = reinterpret_cast<const uint8_t*>(output);
    Bytes result(first, first + length);
    // Each format's buffer is freed with its own free function, after the copy above.
    if (format == PlistFormat::Xml) plist_to_xml_free(output);
    else plist_to_bin_free(output);
    return result;
}

} // namespace platform
