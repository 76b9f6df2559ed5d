#pragma once

#include <memory>

#include "platform/ui/views/View.h"

namespace parvela::test {

// A view of `Kind` made at `frame` with a background, added on top of `parent`: the
// step that trees built by tests and benchmarks repeat.
template <typename Kind = platform::View>
std::shared_ptr<Kind> addView(platform::View& parent, const platform::Rect& frame,
                              const platform::Color& background = platform::Color::clear()) {
    auto view = std::make_shared<Kind>(frame);
    view->setBackgroundColor(background);
    parent.addSubview(view);
    return view;
}

} // namespace parvela::test
