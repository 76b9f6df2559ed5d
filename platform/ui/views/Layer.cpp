/*
 * Keeps a tree of layers in which each parent owns its sublayers through shared pointers, and each
 * sublayer points back to its parent by a raw pointer. Inserting a layer first detaches it from
 * any parent it had, so through these methods a layer sits in one parent's list at most.
 */
#include "platform/ui/views/Layer.h"

#include <algorithm>

namespace platform {

Layer::~Layer() {
    // Sublayers may outlive this layer through other shared owners, so their back pointers are
    // cleared rather than left pointing at a destroyed parent.
    for (auto& sublayer : m_sublayers) sublayer->m_superlayer = nullptr;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    // A null layer is ignored, and so is the layer itself, which would otherwise own itself.
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    // An index past the end appends: with three sublayers, index 10 becomes 3.
    index = std::min(index, m_sublayers.size());
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::removeFromSuperlayer() {
    if (!m_superlayer) return;
    auto& siblings = m_superlayer->m_sublayers;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& layer) { return layer.get() == this; });
    m_superlayer = nullptr;
    if (found != siblings.end()) {
        auto keepAlive = *found; // the erase must not destroy this layer while it runs
        siblings.erase(found);
    }
}

} // namespace platform
