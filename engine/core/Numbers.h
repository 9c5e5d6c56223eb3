#pragma once
// A number that must fill the whole text, as the command line, scripts and settings spell them:
// decimal, an optional leading '-', no spaces, no '+', no hexadecimal.
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class T>
bool parseWhole(std::string_view s, T& out) {
    if (s.empty())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        // Not from_chars: the browser build's C++ library has it for integers only.
        if (s.front() == '+' || s.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos)
            return false;
        std::string text(s);
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size())
            return false;
        out = T(v);
        return true;
    } else {
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && ptr == s.data() + s.size();
    }
}

}  // namespace engine
