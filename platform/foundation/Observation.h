#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// One registration of an observer. The observation lasts as long as this object: letting
// it go (destroying it, assigning another, or end()) ends it, so no handler outlives the
// object that holds its registration. Safe to let go after the observed object is gone.
class [[nodiscard]] Observation {
public:
    Observation() = default;
    explicit Observation(std::function<void()> end) : m_end(std::move(end)) {}
    Observation(Observation&& other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
    Observation& operator=(Observation&& other) noexcept {
        if (this != &other) {
            end();
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { end(); }

    void end() {
        if (auto ending = std::exchange(m_end, nullptr)) ending();
    }
    bool isActive() const { return static_cast<bool>(m_end); }

private:
    std::function<void()> m_end;
};

// The registrations an observed object keeps, in the order they were made. add() hands
// out the Observation that removes its entry; the entries live in shared state, so an
// Observation that outlives the list does nothing.
template <typename Entry>
class ObserverList {
public:
    Observation add(Entry entry) {
        std::uint64_t id = m_nextId++;
        m_slots->push_back({id, std::move(entry)});
        return Observation([slots = std::weak_ptr<Slots>(m_slots), id] {
            if (auto alive = slots.lock()) std::erase_if(*alive, [id](const Slot& slot) { return slot.id == id; });
        });
    }

    // Calls `call(entry)` for each entry present when it starts that is still present when
    // its turn comes: one removed during the calls does not run, one added waits for the
    // next time. Entries are copied before the call, so a call may end its own registration.
    template <typename Filter, typename Call>
    void forEach(const Filter& matches, const Call& call) const {
        std::vector<std::uint64_t> ids;
        for (const Slot& slot : *m_slots) {
            if (matches(slot.entry)) ids.push_back(slot.id);
        }
        for (std::uint64_t id : ids) {
            auto found = std::find_if(m_slots->begin(), m_slots->end(), [id](const Slot& slot) { return slot.id == id; });
            if (found == m_slots->end()) continue;
            Entry entry = found->entry;
            call(entry);
        }
    }
    template <typename Call>
    void forEach(const Call& call) const {
        forEach([](const Entry&) { return true; }, call);
    }

    bool empty() const { return m_slots->empty(); }
    void clear() { m_slots->clear(); }

private:
    struct Slot {
        std::uint64_t id;
        Entry entry;
    };
    using Slots = std::vector<Slot>;
    std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
    std::uint64_t m_nextId = 1;
};

} // namespace platform
