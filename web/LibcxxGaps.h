// What the C++20 library of the browser's compiler (emscripten's libc++ 13) lacks and the game
// uses: std::bit_cast and std::from_chars for float. Included before every source of the
// browser build, and nowhere else.
#pragma once

#ifdef __cplusplus

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// The decimal form only, as the game's model reader hands it (digits, a point, an exponent,
// no leading '+'), correctly rounded as strtof rounds in the C locale. A number out of float's
// range is refused, leaving value as it was.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const float read = std::strtof(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0 || text[0] == '+' || (text.size() > 1 && (text[1] == 'x' || text[1] == 'X'))) {
        return {first, errc::invalid_argument};
    }
    if (errno == ERANGE) {
        return {first + used, errc::result_out_of_range};
    }
    value = read;
    return {first + used, errc()};
}

}  // namespace std

#endif
