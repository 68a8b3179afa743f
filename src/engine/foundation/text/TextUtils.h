#pragma once
// Wide (UTF-16) text helpers used everywhere: a type-safe printf-style formatter, in-place edits,
// path and line splitting, and the conversions between UTF-16 and UTF-8.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One argument of the formatter, captured with its kind so a conversion can check what it is given.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Text, Pointer };

    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T v)
        : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), wide(sizeof(T) > 4) {
        value.u = static_cast<uint64_t>(v);  // signed values sign-extended
    }
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(bool v) : kind(Kind::Signed) { value.u = v ? 1 : 0; }
    FormatArg(double v) : kind(Kind::Floating) { value.d = v; }
    FormatArg(float v) : kind(Kind::Floating) { value.d = v; }
    FormatArg(long double v) : kind(Kind::Floating) { value.d = static_cast<double>(v); }
    FormatArg(const std::u16string& s) : kind(Kind::Text) { value.text = {s.data(), s.size()}; }
    FormatArg(std::u16string_view s) : kind(Kind::Text) { value.text = {s.data(), s.size()}; }
    FormatArg(const char16_t* s) : kind(Kind::Text) { value.text = {s, s ? std::char_traits<char16_t>::length(s) : 0}; }
    FormatArg(char16_t* s) : FormatArg(static_cast<const char16_t*>(s)) {}
    template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
        FormatArg(T* p)
        : kind(Kind::Pointer) {
        value.p = p;
    }
    FormatArg(std::nullptr_t) : kind(Kind::Pointer) { value.p = nullptr; }
    // Every "%s" takes a wide string: narrow text must be widened first (utf8ToWString).
    FormatArg(const char*) = delete;
    FormatArg(const std::string&) = delete;

    Kind kind;
    bool wide = false;  // integer argument of 64 bits
    union {
        uint64_t u;  // integers; a signed value is stored sign-extended
        double d;
        const volatile void* p;
        struct {
            const char16_t* data;
            size_t size;
        } text;
    } value{};
};

// The argument list that formatV takes; format and formatTo build it on their stack.
using FormatArgList = std::span<const FormatArg>;

// Formats into target as printf would, with every "%s" taking a wide string; flags, widths, precisions,
// "*", the length modifiers hh h l ll L j z t q I I32 I64 and "%%" are understood. A missing or unfitting
// argument, an unknown conversion or a result over 65,535 units replaces target by "<XXX>".
void formatV(std::u16string& target, std::u16string_view fmt, FormatArgList args);

// Formats the arguments into a new wide string (see formatV).
template <typename... Args>
std::u16string format(std::u16string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    std::u16string result;
    formatV(result, fmt, list);
    return result;
}

// Replaces target by the formatted arguments (see formatV).
template <typename... Args>
void formatTo(std::u16string& target, std::u16string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    formatV(target, fmt, list);
}

// Replaces every occurrence of find in text, never searching text a replacement brought in.
// An empty find changes nothing.
void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement);
// Removes spaces, tabs, carriage returns and line feeds at both ends.
void trim(std::u16string& text);
// The part of path after its last slash or backslash (the whole path when it has none).
std::u16string extractFileName(std::u16string_view path);
// Splits at line feeds, dropping a carriage return before each; no empty last line after a final line feed.
std::vector<std::u16string> splitLines(std::u16string_view text);

// The game's UTF-8 codec for files and packets: every UTF-16 unit on its own as one to three bytes
// (surrogates too, one sequence each). The decoder never reads past its input: a byte that starts no
// sequence gives U+FFFD, a four-byte sequence gives a surrogate pair, a cut-off sequence gives U+FFFD.
std::u16string utf8ToWString(std::string_view utf8);
// utf8ToWString of a zero-terminated text; a null pointer gives the empty string.
std::u16string utf8CStrToWString(const char* utf8);
// Encodes every UTF-16 unit on its own (see utf8ToWString); no byte-order mark.
std::string wstringToUtf8(std::u16string_view text);
// A copy of text cut at its first zero unit.
std::u16string utf16ToWString(std::u16string_view text);

// Standard UTF-8 for the system edges (paths, environment, window text input, font names): surrogate
// pairs become four-byte sequences; invalid or cut-off input and unpaired surrogates become U+FFFD.
std::u16string systemUtf8ToWString(std::string_view utf8);
std::string wstringToSystemUtf8(std::u16string_view text);
