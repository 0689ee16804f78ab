// Included before every file of the web build. Emscripten's libc++ (LLVM 14) has the integer forms of
// std::from_chars and std::to_chars but not the floating-point ones; these stand in for them with the
// same contract: no blanks or "+" accepted, the decimal point always ".", the shortest text that reads
// back as the same value, fixed notation when it is not longer than scientific.
#pragma once

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kerno::floatchars {

template <class T>
inline std::from_chars_result Read(const char* first, const char* last, T& value, std::chars_format fmt) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' ||
        *first == '\r' || *first == '\f' || *first == '\v')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
    if (fmt != std::chars_format::hex && (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        text.resize(std::size_t(digits - text.c_str()) + 1); // "0x…" reads as the 0 before the x
    char* end = nullptr;
    const T read =
        sizeof(T) == sizeof(float) ? T(std::strtof(text.c_str(), &end)) : T(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    value = read;
    return {first + (end - text.c_str()), std::errc()};
}

template <class T> inline bool ReadsBack(const char* text, T value) {
    return (sizeof(T) == sizeof(float) ? T(std::strtof(text, nullptr)) : T(std::strtod(text, nullptr))) ==
           value;
}

template <class T> inline std::to_chars_result Write(char* first, char* last, T value) {
    constexpr int MaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char scientific[64] = "", fixed[400] = "";
    for (int digits = 1; digits <= MaxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
        if (ReadsBack(scientific, value)) break;
    }
    for (int decimals = 0; decimals <= 60; ++decimals) {
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
        if (ReadsBack(fixed, value)) break;
        fixed[0] = '\0';
    }
    const char* shortest = fixed[0] && std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
    const std::size_t length = std::strlen(shortest);
    if (std::size_t(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, shortest, length);
    return {first + length, std::errc()};
}

} // namespace kerno::floatchars

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return kerno::floatchars::Read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return kerno::floatchars::Read(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return kerno::floatchars::Write(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return kerno::floatchars::Write(first, last, value);
}

} // namespace std
#endif
