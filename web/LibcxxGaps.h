// What the C++20 library of the browser's compiler (emscripten's libc++ 13) lacks and the game
// uses: std::bit_cast. Included before every source of the browser build, and nowhere else.
#pragma once

#ifdef __cplusplus

#include <bit>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

}  // namespace std

#endif
