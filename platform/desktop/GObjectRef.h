#pragma once

#include <glib-object.h>

#include <utility>

namespace platform {

// One strong reference to a GObject, dropped when the holder goes. Adopting a floating
// object (a new GTK widget) sinks it, so that the holder owns it either way.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over the caller's reference (a new object, a "transfer full" result).
    static GObjectRef adopt(T* object) {
        if (object && g_object_is_floating(object)) g_object_ref_sink(object);
        return GObjectRef(object);
    }
    // Takes a reference of its own (a "transfer none" result).
    static GObjectRef retain(T* object) {
        if (object) g_object_ref(object);
        return GObjectRef(object);
    }

    ~GObjectRef() { reset(); }
    GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset() {
        if (m_object) g_object_unref(std::exchange(m_object, nullptr));
    }

private:
    explicit GObjectRef(T* object) : m_object(object) {}
    T* m_object = nullptr;
};

} // namespace platform
