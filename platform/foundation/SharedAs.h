#pragma once

#include <memory>

namespace platform {

// A shared pointer to `role`, a part of `object` (the object seen as a delegate or
// observer base), sharing the ownership of the whole object: what hands an object to a
// weak delegate or observer slot. Empty when the object is not (or no longer) owned by a
// shared_ptr, as inside its destruction.
template <typename Role, typename Object>
std::shared_ptr<Role> sharedAs(Object& object, Role* role) {
    auto owner = object.weak_from_this().lock();
    if (!owner) return {};
    return std::shared_ptr<Role>(std::move(owner), role);
}

// The same for a public base: sharedAs<ScrollViewDelegate>(*this).
template <typename Role, typename Object>
std::shared_ptr<Role> sharedAs(Object& object) {
    return sharedAs<Role>(object, static_cast<Role*>(&object));
}

} // namespace platform
