#pragma once

#include "platform/ui/motion/GestureRecognizer.h"

namespace platform {

// A single tap on the view or its subviews (a tap on an enabled control goes to the
// control instead).
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
};

} // namespace platform
