/*
 * Runs the handler only when enabled, attached and holding a handler.
 */
#include "platform/ui/motion/GestureRecognizer.h"

namespace platform {

void GestureRecognizer::recognize() {
    if (m_enabled && m_view && m_handler) m_handler(*this);
}

} // namespace platform
