#pragma once

#include <memory>
#include <optional>

#include "platform/ui/drawing/AttributedString.h"
#include "platform/ui/drawing/Image.h"

namespace platform {

class ScrollView;

// What a scroll view's empty-state placeholder shows. Each answer shows nothing unless
// overridden; the placeholder's own font and colour fill in what the text leaves out.
class EmptyDataSetSource {
public:
    virtual ~EmptyDataSetSource() = default;
    virtual std::optional<AttributedString> titleForEmptyDataSet(ScrollView&) { return std::nullopt; }
    virtual std::optional<AttributedString> descriptionForEmptyDataSet(ScrollView&) { return std::nullopt; }
    virtual std::shared_ptr<Image> imageForEmptyDataSet(ScrollView&) { return nullptr; }
};

} // namespace platform
