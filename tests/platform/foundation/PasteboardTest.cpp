#include "platform/foundation/Pasteboard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Pasteboard, ItemsByType) {
    Pasteboard& pasteboard = Pasteboard::general();
    EXPECT_FALSE(pasteboard.dataForPasteboardType("content"));

    pasteboard.setItems({{{"text", Bytes{'a'}}}, {{"content", Bytes{1}}, {"text", Bytes{'b'}}}, {{"content", Bytes{2}}}});
    // The first item holding the type.
    EXPECT_EQ(pasteboard.dataForPasteboardType("text"), Bytes{'a'});
    EXPECT_EQ(pasteboard.dataForPasteboardType("content"), Bytes{1});
    EXPECT_FALSE(pasteboard.dataForPasteboardType("other"));

    // Setting data replaces everything with one item.
    pasteboard.setData(Bytes{9}, "content");
    EXPECT_EQ(pasteboard.items().size(), 1u);
    EXPECT_EQ(pasteboard.dataForPasteboardType("content"), Bytes{9});
    EXPECT_FALSE(pasteboard.dataForPasteboardType("text"));
}

TEST(Pasteboard, TheGeneralPasteboardIsTheOneInstalled) {
    auto own = std::make_shared<InMemoryPasteboard>();
    Pasteboard::installGeneral(own);
    Pasteboard::general().setData(Bytes{7}, "content");
    EXPECT_EQ(own->dataForPasteboardType("content"), Bytes{7});
    // Installing none goes back to a fresh in-memory one.
    Pasteboard::installGeneral(nullptr);
    EXPECT_FALSE(Pasteboard::general().dataForPasteboardType("content"));
}

} // namespace
} // namespace platform
