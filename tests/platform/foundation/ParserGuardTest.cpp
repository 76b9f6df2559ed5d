#include "platform/foundation/ParserGuard.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/TextPieces.h"

using platform::Bytes;
using platform::Value;
namespace parserGuard = platform::parserGuard;

namespace {

using parvela::test::repeated;

// How deep the library itself nests what it reads from the text; -1 when it reads nothing.
int libraryDepth(const std::string& text) {
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    if (!root) return -1;
    struct Walk {
        static int depth(plist_t node) {
            int deepest = 0;
            plist_type type = plist_get_node_type(node);
            if (type == PLIST_ARRAY) {
                for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                    deepest = std::max(deepest, depth(plist_array_get_item(node, i)));
                return deepest + 1;
            }
            if (type == PLIST_DICT) {
                plist_dict_iter iterator = nullptr;
                plist_dict_new_iter(node, &iterator);
                while (true) {
                    char* key = nullptr;
                    plist_t member = nullptr;
                    plist_dict_next_item(node, iterator, &key, &member);
                    free(key);
                    if (!member) break;
                    deepest = std::max(deepest, depth(member));
                }
                free(iterator);
                return deepest + 1;
            }
            return 0;
        }
    };
    int depth = Walk::depth(root);
    plist_free(root);
    return depth;
}

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

} // namespace

// The guard reads tags as the library does: what it counts is what the library builds.
TEST(ParserGuard, XmlNestingIsTheLibrarysOwn) {
    const std::string cases[] = {
        "<array><array><array/></array></array>",
        "<array x=\"/>\"><array x=\"/>\"><array/></array></array>",
        "<array x='/'><string>a</string></array>",
        "<array\n><dict\t></dict></array>",
        "<array><!--</array>--><array><!-- <array> --></array></array>",
        "<array><string><![CDATA[</array><array>]]></string><array/></array>",
        "<array><string>a &lt;/array&gt;</string><array></array></array>",
        "<dict><key>k</key><array><dict/></array></dict>",
    };
    for (const auto& body : cases) {
        std::string text = document(body);
        int library = libraryDepth(text);
        ASSERT_GE(library, 0) << body;
        EXPECT_EQ(parserGuard::xmlNesting(text), library) << body;
    }
}

// A deep list in a form the guard once took for empty tags crashed the library when it
// freed the list: at every start, for a defaults file.
TEST(ParserGuard, DeepListsInAnyTagFormAreRefusedBeforeTheLibraryReadsThem) {
    for (std::string open : {"<array>", "<array x=\"/>\">", "<dict><key>k</key>", "<array><!--</array>-->"}) {
        std::string text = document(repeated(open, 200000));
        EXPECT_GT(parserGuard::xmlNesting(text), parserGuard::maxNesting) << open;
        EXPECT_FALSE(Value::fromPropertyList(Bytes(text.begin(), text.end())).ok()) << open;
    }
}
