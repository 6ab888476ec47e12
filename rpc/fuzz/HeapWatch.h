#pragma once

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The most heap a piece of code holds at once, beyond what was held when it started, seen through the
// sanitizer allocator's hooks. One thread; one watch at a time.
class HeapWatch {
public:
    HeapWatch() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
        (void)installed;
        s_live = 0;
        s_peak = 0;
        s_watching = true;
    }
    ~HeapWatch() { s_watching = false; }
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    std::size_t peak() const { return static_cast<std::size_t>(s_peak); }

private:
    static void allocated(const volatile void*, std::size_t size) {
        if (s_watching) {
            s_live += static_cast<std::int64_t>(size);
            s_peak = std::max(s_peak, s_live);
        }
    }
    static void freed(const volatile void* pointer) {
        if (s_watching)
            s_live -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
    }

    static inline bool s_watching = false;
    static inline std::int64_t s_live = 0;
    static inline std::int64_t s_peak = 0;
};
