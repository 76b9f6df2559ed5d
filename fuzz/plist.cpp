// Property lists (XML and binary) through the guard; where the guard lets a list through,
// the library's own tree must be no deeper than the guard allows.
#include <plist/plist.h>

#include <cstdlib>
#include <vector>

#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/ParserGuard.h"
#include "platform/foundation/Value.h"

namespace {

// Depth of the library's tree, walked without recursion.
int libraryDepth(plist_t root) {
    struct Step {
        plist_t node;
        int depth;
    };
    std::vector<Step> stack{{root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        Step step = stack.back();
        stack.pop_back();
        plist_type type = plist_get_node_type(step.node);
        if (type != PLIST_ARRAY && type != PLIST_DICT) continue;
        deepest = std::max(deepest, step.depth);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(step.node); ++i)
                stack.push_back({plist_array_get_item(step.node, i), step.depth + 1});
        } else {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(step.node, &iterator);
            while (true) {
                char* key = nullptr;
                plist_t member = nullptr;
                plist_dict_next_item(step.node, iterator, &key, &member);
                std::free(key);
                if (!member) break;
                stack.push_back({member, step.depth + 1});
            }
            std::free(iterator);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Bytes bytes = parvela::fuzz::bytesOf(data, size);
    auto value = platform::Value::fromPropertyList(bytes);
    if (value) {
        for (auto format : {platform::Value::PlistFormat::Xml, platform::Value::PlistFormat::Binary}) {
            if (auto written = value->toPropertyList(format)) {
                if (!platform::Value::fromPropertyList(*written)) std::abort(); // what is written reads back
            }
        }
    }
    if (size == 0 || !platform::parserGuard::propertyListSafeToParse(bytes)) return 0;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    if (!root) return 0;
    // The guard counts containers as the library nests them; one more level is the root's.
    if (libraryDepth(root) > platform::parserGuard::maxNesting + 1) std::abort();
    plist_free(root);
    return 0;
}
