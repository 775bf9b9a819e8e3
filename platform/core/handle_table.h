// A table of objects addressed by small integer handles. A handle packs a
// slot index (low 16 bits) and the slot's generation (high 16 bits), so a
// stale handle of a freed slot is told apart from the slot's next tenant.
// Handles 0 .. first_free_index-1 are never given out (0 is NULLHANDLE, and
// tables may reserve more, as the window table reserves HWND_DESKTOP and the
// other special windows).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pm {

template <class T>
class HandleTable {
  public:
    explicit HandleTable(std::uint32_t reserved = 1) : reserved_(reserved) {}

    // Adds an object and answers its handle, or 0 when the table is full.
    std::uint32_t add(std::unique_ptr<T> obj) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size()) + reserved_;
            if (index > 0xFFFF)
                return 0;
            slots_.emplace_back();
        }
        Slot& s = slots_[index - reserved_];
        s.obj = std::move(obj);
        s.generation = static_cast<std::uint16_t>(s.generation + 1);
        if (s.generation == 0)
            s.generation = 1;
        return index | (static_cast<std::uint32_t>(s.generation) << 16);
    }

    // The object of a live handle, or nullptr for any other value.
    T* get(std::uint32_t handle) const {
        const std::uint32_t index = handle & 0xFFFF;
        if (index < reserved_ || index - reserved_ >= slots_.size())
            return nullptr;
        const Slot& s = slots_[index - reserved_];
        if (!s.obj || s.generation != (handle >> 16))
            return nullptr;
        return s.obj.get();
    }

    // Removes a live handle's object and gives it to the caller; nullptr if stale.
    std::unique_ptr<T> remove(std::uint32_t handle) {
        if (!get(handle))
            return nullptr;
        const std::uint32_t index = handle & 0xFFFF;
        Slot& s = slots_[index - reserved_];
        free_.push_back(index);
        return std::move(s.obj);
    }

  private:
    struct Slot {
        std::unique_ptr<T> obj;
        std::uint16_t generation = 0;
    };
    std::uint32_t reserved_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace pm
