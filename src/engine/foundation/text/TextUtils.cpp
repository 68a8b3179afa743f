/*
 * Formats UTF-16 text in the manner of printf, converts between UTF-16 and UTF-8, and offers small
 * helpers for replacing, trimming and splitting. formatV lets a Formatter walk the format string,
 * check each argument's kind against its conversion letter and leave the number formatting to
 * snprintf. There are two pairs of converters: wstringToUtf8 and utf8ToWString treat every UTF-16
 * unit by itself, while wstringToSystemUtf8 and systemUtf8ToWString join surrogate pairs and
 * replace malformed input.
 */
#include "engine/foundation/text/TextUtils.h"

#include <cstdio>
#include <string>

namespace {

constexpr size_t kMaxFormatted = 65535;  // the result fits a 65,536-unit buffer with its terminator
constexpr char16_t kReplacement = 0xFFFD;
constexpr std::u16string_view kWhitespace = u" \t\r\n";
// What the target of formatV holds when the format and its arguments do not match or the result
// grows too long.
constexpr std::u16string_view kFailed = u"<XXX>";

// One parsed conversion (flags, width, precision, length and type).
struct Conversion {
    std::string flags;   // any of "-+ #0"
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    int bits = 0;        // integer size from the length modifier; 0: by the argument
    char type = 0;       // the conversion letter
};

// Walks the format and the arguments; every step reports failure by returning false.
class Formatter {
public:
    Formatter(std::u16string_view f, FormatArgList a, std::u16string& o) : fmt(f), args(a), out(o) {}

    bool run() {
        while (pos < fmt.size()) {
            char16_t c = fmt[pos++];
            if (c != u'%') {
                if (!put(std::u16string_view(&c, 1))) return false;
                continue;
            }
            Conversion conv;
            // parse takes the arguments for '*' before convert takes the value, so they are
            // expected in the order width, precision, value.
            if (!parse(conv) || !convert(conv)) return false;
        }
        return true;
    }

private:
    bool put(std::u16string_view s) {
        // Together with the check in appendC this keeps out within kMaxFormatted, which the
        // subtraction there relies on.
        if (out.size() + s.size() > kMaxFormatted) return false;
        out.append(s);
        return true;
    }

    bool putPadded(std::u16string_view s, const Conversion& conv) {
        // Width 5 with "abc" gives two spaces. Text shorter than the width is filled with spaces
        // only; the '0' flag has no effect here.
        size_t pad = conv.width > 0 && static_cast<size_t>(conv.width) > s.size() ? conv.width - s.size() : 0;
        if (pad > kMaxFormatted) return false;
        bool left = conv.flags.find('-') != std::string::npos;
        std::u16string padding(pad, u' ');
        return (left || put(padding)) && put(s) && (!left || put(padding));
    }

    // Each call uses up one argument, and null means there are none left. Surplus arguments are
    // ignored, as run does not look for them.
    const FormatArg* next() { return argIndex < args.size() ? &args[argIndex++] : nullptr; }

    bool number(int& value) {
        if (pos < fmt.size() && fmt[pos] == u'*') {
            ++pos;
            const FormatArg* a = next();
            if (!a || (a->kind != FormatArg::Kind::Signed && a->kind != FormatArg::Kind::Unsigned)) return false;
            int64_t v = static_cast<int64_t>(a->value.u);
            // Checked on the unsigned value first: a huge one would look like a small negative
            // number after the cast to int64_t.
            if (a->kind == FormatArg::Kind::Unsigned && a->value.u > kMaxFormatted) return false;
            // The limit also lets parse negate a negative width without overflow.
            if (v > static_cast<int64_t>(kMaxFormatted) || v < -static_cast<int64_t>(kMaxFormatted)) return false;
            value = static_cast<int>(v);
            return true;
        }
        // Without digits the result is 0, not -1, so "%.f" means precision 0, and a plain "%d"
        // gets width 0.
        value = 0;
        bool any = false;
        while (pos < fmt.size() && fmt[pos] >= u'0' && fmt[pos] <= u'9') {
            value = value * 10 + (fmt[pos++] - u'0');
            // Tested after every digit, so value * 10 never gets near the limit of int.
            if (value > static_cast<int>(kMaxFormatted)) return false;
            any = true;
        }
        if (!any) value = 0;
        return true;
    }

    void parseLength(Conversion& conv) {
        static constexpr struct {
            std::u16string_view text;
            int bits;
        } kModifiers[] = {{u"I64", 64}, {u"I32", 32}, {u"hh", 8}, {u"ll", 64}, {u"h", 16}, {u"l", 0},
                          {u"L", 0},    {u"j", 64},   {u"z", 64}, {u"t", 64},  {u"q", 64}, {u"I", 0}};
        // The first match wins, so longer spellings have to stand before their prefixes: "I64"
        // before "I", "hh" before "h", "ll" before "l".
        for (const auto& m : kModifiers) {
            if (fmt.substr(pos, m.text.size()) == m.text) {
                pos += m.text.size();
                conv.bits = m.bits;
                return;
            }
        }
    }

    bool parse(Conversion& conv) {
        while (pos < fmt.size() && std::u16string_view(u"-+ #0").find(fmt[pos]) != std::u16string_view::npos)
            conv.flags.push_back(static_cast<char>(fmt[pos++]));
        if (!number(conv.width)) return false;
        // Only '*' can deliver a negative width. As in C it means left alignment, so -8 becomes
        // the flag '-' with width 8.
        if (conv.width < 0) {
            conv.flags.push_back('-');
            conv.width = -conv.width;
        }
        if (pos < fmt.size() && fmt[pos] == u'.') {
            ++pos;
            if (!number(conv.precision)) return false;
            // A negative precision counts as none given, as in C.
            if (conv.precision < 0) conv.precision = -1;
        }
        parseLength(conv);
        // Rejecting units above 0x7F here keeps the cast to char from turning a foreign character
        // into a valid conversion letter.
        if (pos >= fmt.size() || fmt[pos] > 0x7F) return false;
        conv.type = static_cast<char>(fmt[pos++]);
        return true;
    }

    bool convert(const Conversion& conv) {
        switch (conv.type) {
            case '%':
                // Takes no argument; a width in front of the second '%' is parsed but ignored.
                return put(u"%");
            case 's':
                return text(conv);
            case 'c':
                return character(conv);
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                return integer(conv);
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                return floating(conv);
            case 'p':
                return pointer(conv);
            default:
                return false;  // "%n" and unknown conversions
        }
    }

    bool text(const Conversion& conv) {
        const FormatArg* a = next();
        if (!a || a->kind != FormatArg::Kind::Text) return false;
        // A null text pointer prints as "(null)", and the precision below can shorten that too.
        std::u16string_view s = a->value.text.data ? std::u16string_view(a->value.text.data, a->value.text.size)
                                                   : std::u16string_view(u"(null)");
        if (conv.precision >= 0 && static_cast<size_t>(conv.precision) < s.size()) s = s.substr(0, conv.precision);
        return putPadded(s, conv);
    }

    bool character(const Conversion& conv) {
        const FormatArg* a = next();
        if (!a || (a->kind != FormatArg::Kind::Signed && a->kind != FormatArg::Kind::Unsigned)) return false;
        // Only the low 16 bits are kept, so one conversion yields exactly one UTF-16 unit.
        char16_t c = static_cast<char16_t>(a->value.u);
        return putPadded(std::u16string_view(&c, 1), conv);
    }

    // Formats one value with the C formatter and appends its (ASCII) text.
    template <typename T>
    bool appendC(const Conversion& conv, const char* length, T value) {
        // Rebuilds a C format from the checked parts, so the caller's length modifier never
        // reaches snprintf; the length passed in matches T instead. "%-5d" becomes "%-5lld". A
        // plain "%d" becomes "%0lld", where the 0 reads as a flag that pads nothing without a
        // width.
        std::string cfmt = "%";
        cfmt += conv.flags;
        if (conv.width >= 0) cfmt += std::to_string(conv.width);
        if (conv.precision >= 0) {
            cfmt += '.';
            cfmt += std::to_string(conv.precision);
        }
        cfmt += length;
        cfmt += conv.type;
        char small[128];
        // snprintf returns the full length even when small cannot hold it, so this call also
        // measures the text.
        int n = std::snprintf(small, sizeof small, cfmt.c_str(), value);
        if (n < 0 || static_cast<size_t>(n) > kMaxFormatted - out.size()) return false;
        std::string large;
        const char* digits = small;
        // Equality counts as too long, because n leaves out the terminator.
        if (static_cast<size_t>(n) >= sizeof small) {
            large.resize(n + 1);
            std::snprintf(large.data(), large.size(), cfmt.c_str(), value);
            digits = large.data();
        }
        out.append(digits, digits + n);
        return true;
    }

    bool integer(const Conversion& conv) {
        const FormatArg* a = next();
        if (!a || (a->kind != FormatArg::Kind::Signed && a->kind != FormatArg::Kind::Unsigned)) return false;
        // A length modifier decides the size; without one, or with "l", "L" or "I", the argument's
        // own width does.
        int bits = conv.bits ? conv.bits : (a->wide ? 64 : 32);
        uint64_t raw = a->value.u;
        // "%hhu" with 300 keeps 300 & 255 = 44. A size of 64 is left out because shifting by 64 is
        // undefined.
        if (bits < 64) raw &= (uint64_t{1} << bits) - 1;
        bool isSigned = conv.type == 'd' || conv.type == 'i';
        if (!isSigned) return appendC(conv, "ll", static_cast<unsigned long long>(raw));
        // Sign-extend from the conversion's size, as the C formatter reads a narrower signed value.
        int64_t v = bits < 64 && (raw >> (bits - 1)) & 1 ? static_cast<int64_t>(raw | ~((uint64_t{1} << bits) - 1))
                                                         : static_cast<int64_t>(raw);
        // "%hhd" with 200 has raw = 0xC8 with bit 7 set, so v is -56.
        return appendC(conv, "ll", static_cast<long long>(v));
    }

    bool floating(const Conversion& conv) {
        const FormatArg* a = next();
        if (!a || a->kind != FormatArg::Kind::Floating) return false;
        return appendC(conv, "", a->value.d);
    }

    bool pointer(const Conversion& conv) {
        const FormatArg* a = next();
        if (!a || a->kind != FormatArg::Kind::Pointer) return false;
        return appendC(conv, "", const_cast<const void*>(a->value.p));
    }

    // A view only: the format text must outlive the Formatter, as it does in formatV.
    std::u16string_view fmt;
    FormatArgList args;
    std::u16string& out;
    size_t pos = 0;
    size_t argIndex = 0;
};

// Encodes one unit without looking at its neighbours, so each half of a surrogate pair gets three
// bytes of its own.
void appendUtf8Unit(std::string& out, char16_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        // 0x20AC becomes E2 82 AC: the top 4 bits, the middle 6 and the low 6.
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

void appendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Splits the 20 bits left after the subtraction: 0x1F600 gives 0xF600, then D83D and DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

// Number of bytes following a lead byte, or -1 when the byte starts no sequence.
int trailingBytes(uint8_t lead) {
    if (lead < 0x80) return 0;
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    // Reached by 0x80 to 0xBF, which can only continue a sequence, and by 0xF8 and above.
    return -1;
}

}  // namespace

void formatV(std::u16string& target, std::u16string_view fmt, FormatArgList args) {
    // Built apart from target, so fmt and the arguments may refer to target's old text, and a
    // partial result is dropped on failure.
    std::u16string result;
    Formatter formatter(fmt, args, result);
    if (formatter.run())
        target = std::move(result);
    else
        target = kFailed;
}

void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement) {
    // An empty find matches at every position, so the loop would not end.
    if (find.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::u16string::npos) {
        text.replace(pos, find.size(), replacement);
        // Continues behind the inserted text, so replacing "a" with "aa" does not match its own
        // output again.
        pos += replacement.size();
    }
}

void trim(std::u16string& text) {
    size_t last = text.find_last_not_of(kWhitespace);
    // Nothing but whitespace, or nothing at all. Past this point a non-whitespace unit exists, so
    // the search for the first one succeeds.
    if (last == std::u16string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(kWhitespace));
}

std::u16string extractFileName(std::u16string_view path) {
    // Both separators count, whichever comes last; a path that ends in one gives an empty name.
    size_t sep = path.find_last_of(u"\\/");
    return std::u16string(sep == std::u16string_view::npos ? path : path.substr(sep + 1));
}

std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    size_t lf;
    while ((lf = text.find(u'\n', start)) != std::u16string_view::npos) {
        std::u16string_view line = text.substr(start, lf - start);
        // Removes one '\r' before the '\n', so "a\r\nb" gives "a" and "b".
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = lf + 1;
    }
    // A final '\n' adds no empty line at the end. A last line without '\n' is kept as it is,
    // including a '\r'.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string wstringToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // A surrogate pair comes out as six bytes here; utf8ToWString turns them back into the same
    // two units.
    for (char16_t u : text) appendUtf8Unit(out, u);
    return out;
}

std::u16string utf8ToWString(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        uint8_t lead = static_cast<uint8_t>(utf8[i++]);
        int more = trailingBytes(lead);
        if (more < 0) {
            out.push_back(kReplacement);
            continue;
        }
        // Checked before the trailing bytes are read, so the loop below cannot run past the input.
        // The cut-off rest yields one replacement character.
        if (utf8.size() - i < static_cast<size_t>(more)) {  // cut off by the end of the input
            out.push_back(kReplacement);
            break;
        }
        // Trailing bytes are taken by their low six bits whatever their top bits, as files expect.
        uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 0; k < more; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i++]) & 0x3F);
        if (more == 3) {
            // Only this range needs a surrogate pair. Smaller values in four bytes and values
            // above 0x10FFFF are replaced.
            if (cp >= 0x10000 && cp <= 0x10FFFF)
                appendCodePoint(out, cp);
            else
                out.push_back(kReplacement);
        } else {
            // Up to three bytes carry at most 16 bits, so the cast loses nothing. Single surrogate
            // halves pass through, which the round trip with wstringToUtf8 depends on.
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::u16string utf8CStrToWString(const char* utf8) {
    return utf8 ? utf8ToWString(std::string_view(utf8)) : u"";
}

std::u16string utf16ToWString(std::u16string_view text) {
    // Without a zero unit find returns npos, and substr then keeps the whole text.
    return std::u16string(text.substr(0, text.find(char16_t(0))));
}

std::string wstringToSystemUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        bool high = u >= 0xD800 && u <= 0xDBFF;
        bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins the pair and steps over its low half: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            uint32_t cp = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // A surrogate half without its partner has no UTF-8 form and becomes U+FFFD.
            appendUtf8Unit(out, high || low ? kReplacement : u);
        }
    }
    return out;
}

std::u16string systemUtf8ToWString(std::string_view utf8) {
    // The smallest code point for each number of trailing bytes; it rejects overlong forms such as
    // C0 80, which would decode to 0.
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        uint8_t lead = static_cast<uint8_t>(utf8[i++]);
        int more = trailingBytes(lead);
        if (more < 0) {
            out.push_back(kReplacement);
            continue;
        }
        uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
        int taken = 0;
        // Stops at the first byte that is no continuation and leaves it unread. E2 82 41 gives one
        // replacement character and then 'A'.
        while (taken < more && i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i++]) & 0x3F);
            ++taken;
        }
        bool valid = taken == more && cp >= kMinimum[more] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (valid)
            appendCodePoint(out, cp);
        else
            out.push_back(kReplacement);  // a bad sequence stops before the byte that broke it
    }
    return out;
}
