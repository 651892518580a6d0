/*
 * Turns bracketed markup into escape sequences in one left-to-right pass and keeps the colours
 * those sequences refer to. Run copies plain characters to the output and hands each bracketed
 * piece to ParseTag, whose helpers append either an escape byte with a kind digit and its
 * operands, or the UTF-8 bytes of a character. Colours are written as indexes into the shared
 * palette, so parsing a text can add entries that outlive the call. A malformed value ends the
 * parse with a CException, and the output built so far is lost.
 */
#include "engine/graphics/BBCode.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kMaxSize = 4095;
constexpr size_t kMaxCodeDigits = 8;

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for anything else; the digit loops
// below stop at the -1.
int HexValue(char character) noexcept
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// Handles codes up to 0xFFFF only, in one to three bytes; ParseCode rejects larger ones before
// calling. For example, 0x20AC takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Holds a reference to and a view of the caller's text, so the text must outlive the parser. The
// output and the tag count start empty and are not reset by Run, which makes an instance good for
// one run.
class CParser {
public:
    explicit CParser(const CString& text) : m_original(text), m_text(text.View()) {}

    CString Run()
    {
        size_t position = 0;
        while (position < m_text.size()) {
            const char character = m_text[position];
            if ((character == '/' || character == '\\') && position + 1 < m_text.size() &&
                m_text[position + 1] == 'n') {
                m_out += "\r\n";
                position += 2;
                continue;
            }
            if (character != '[') {
                m_out += character;
                ++position;
                continue;
            }
            const size_t close = m_text.find(']', position + 1);
            if (close == std::string_view::npos) {
                // Without a closing bracket no later tag can be complete. With a tag still open
                // that is an error; otherwise the remainder is copied as it stands, line-break
                // pairs included.
                if (m_openTags > 0) {
                    ThrowNotClosed();
                }
                m_out.append(m_text.substr(position));
                break;
            }
            if (ParseTag(m_text.substr(position + 1, close - position - 1))) {
                position = close + 1;
            } else {
                // Only the bracket is copied, so the text after it is scanned again. In "[b/n]"
                // the pair still becomes a line break, and in "[[size=50]" the second bracket
                // still starts a tag.
                m_out += '[';
                ++position;
            }
        }
        return CString(m_out.data(), static_cast<int>(m_out.size()));
    }

private:
    [[noreturn]] void ThrowNotClosed() const
    {
        throw CException(
            FormatString("ParseBBCode Error: Some tag's blocks are not closed! String=: \"%s\"!", m_original.c_str()));
    }

    static std::string_view SkipSpaces(std::string_view text) noexcept
    {
        while (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        return text;
    }

    // The tag's value after "=", or false when the tag is not "name=".
    static bool TakeValue(std::string_view tag, std::string_view name, std::string_view& value) noexcept
    {
        if (!tag.starts_with(name)) {
            return false;
        }
        // The name must be followed by "=", with blanks allowed on both sides of it. This is what
        // keeps "colors=" from matching "color", since the next character is then "s".
        tag = SkipSpaces(tag.substr(name.size()));
        if (tag.empty() || tag.front() != '=') {
            return false;
        }
        value = SkipSpaces(tag.substr(1));
        return true;
    }

    bool ParseTag(std::string_view tag)
    {
        std::string_view value;
        if (tag == "/color") {
            Close('2');
        } else if (tag == "/size") {
            Close('4');
        } else if (TakeValue(tag, "color", value)) {
            ParseColor(value);
        } else if (TakeValue(tag, "size", value)) {
            ParseSize(value);
        } else if (TakeValue(tag, "u", value)) {
            ParseCode(value);
        } else {
            return false;
        }
        return true;
    }

    // One counter covers both colour and size tags. It is tested before the decrement, so it
    // cannot drop below zero when a closing tag comes first.
    void Close(char kind)
    {
        if (m_openTags == 0) {
            ThrowNotClosed();
        }
        --m_openTags;
        m_out += static_cast<char>(kTextEscape);
        m_out += kind;
    }

    void ParseColor(std::string_view value)
    {
        // An opening quote is optional. A closing one needs no handling, because the digit loop
        // stops at the first character that is not hexadecimal.
        if (!value.empty() && value.front() == '"') {
            value.remove_prefix(1);
        }
        if (value.empty() || value.front() != '#') {
            throw CException(FormatString("ParserBBCode: Color Format Error! [color=#RRGGBB(AA)] expected! "
                                          "String=: \"%s\"!",
                                          m_original.c_str()));
        }
        value.remove_prefix(1);
        size_t digits = 0;
        uint32_t number = 0;
        while (digits < value.size() && HexValue(value[digits]) >= 0) {
            // Digits past the eighth are counted but not shifted in, so the first eight keep their
            // places in the 32-bit number.
            if (digits < 8) {
                number = (number << 4) | static_cast<uint32_t>(HexValue(value[digits]));
            }
            ++digits;
        }
        uint32_t red = 0;
        uint32_t green = 0;
        uint32_t blue = 0;
        uint32_t alpha = 0xFF;
        if (digits == 7) {
            red = 0xFF;
        } else if (digits >= 8) {
            red = number >> 24;
            green = (number >> 16) & 0xFF;
            blue = (number >> 8) & 0xFF;
            alpha = number & 0xFF;
        } else {
            red = (number >> 16) & 0xFF;
            green = (number >> 8) & 0xFF;
            blue = number & 0xFF;
        }
        // The palette wants red in the lowest byte, the reverse of the markup's order: "#FF8000"
        // has no alpha digits, gets alpha 0xFF and is packed as 0xFF0080FF.
        const int index = GetTextPalette().FindOrAdd(red | (green << 8) | (blue << 16) | (alpha << 24));
        ++m_openTags;
        m_out += static_cast<char>(kTextEscape);
        m_out += '1';
        m_out += static_cast<char>(index);
    }

    void ParseSize(std::string_view value)
    {
        bool negative = false;
        if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
            negative = value.front() == '-';
            value.remove_prefix(1);
        }
        if (value.empty() || value.front() < '0' || value.front() > '9') {
            throw CException(
                FormatString("ParserBBCode:[SIZE] value ERROR! [size=100] Expected![/size]. String=: \"%s\"!",
                             m_original.c_str()));
        }
        int size = 0;
        for (size_t index = 0; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index) {
            // Capping at every step keeps the next multiplication small, so a long run of digits
            // cannot overflow the int.
            size = std::min(size * 10 + (value[index] - '0'), kMaxSize + 1);
        }
        // A minus sign yields 0 whatever digits follow. The upper limit of 4095 is the largest
        // value that fits the two six-bit halves written below.
        size = negative ? 0 : std::min(size, kMaxSize);
        ++m_openTags;
        m_out += static_cast<char>(kTextEscape);
        m_out += '3';
        // Low six bits first, then the high six. Setting 0x40 keeps both bytes within 0x40 to
        // 0x7F, so neither can be a zero byte or a control code below 0x20: 100 is written as
        // 0x64, 0x41.
        m_out += static_cast<char>(0x40 | (size & 0x3F));
        m_out += static_cast<char>(0x40 | ((size >> 6) & 0x3F));
    }

    void ParseCode(std::string_view value)
    {
        size_t digits = 0;
        uint64_t code = 0;
        // Stops after eight digits or at the first character that is not hexadecimal, and ignores
        // whatever follows: "41;" gives 0x41, the letter A.
        while (digits < value.size() && digits < kMaxCodeDigits && HexValue(value[digits]) >= 0) {
            code = (code << 4) | static_cast<uint64_t>(HexValue(value[digits]));
            ++digits;
        }
        // A surrogate alone has no UTF-8 form.
        if (digits == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
            throw CException(FormatString("ParserBBCode: Unicode Format Error! [u=XXXX] expected! String=: \"%s\"!",
                                          m_original.c_str()));
        }
        if (code > 0xFFFF) {
            throw CException("ParserBBCode: Bad Unicode code");
        }
        AppendUtf8(m_out, static_cast<uint32_t>(code));
    }

    const CString& m_original;
    std::string_view m_text;
    std::string m_out;
    int m_openTags = 0;
};

} // namespace

// Indexes start at 1, which leaves 0 free to mean that there was no room. The search comes before
// the capacity test, so a full palette still finds the colours it holds.
int CTextPalette::FindOrAdd(uint32_t color) noexcept
{
    for (int index = 0; index < m_count; ++index) {
        if (m_colors[index] == color) {
            return index + 1;
        }
    }
    if (m_count == kEntryCount) {
        return 0;
    }
    m_colors[m_count++] = color;
    return m_count;
}

// An index without a colour gives opaque white.
uint32_t CTextPalette::GetColor(int index) const noexcept
{
    return IsValidIndex(index) ? m_colors[index - 1] : 0xFFFFFFFFu;
}

// Every caller gets the same object, so an index written by one parse can be looked up anywhere.
// Once Clear is called, indexes in texts parsed earlier no longer stand for their colours.
CTextPalette& GetTextPalette() noexcept
{
    static CTextPalette palette;
    return palette;
}

CString ParseBBCode(const CString& text)
{
    return CParser(text).Run();
}

CString CBBCodeParser::ParseBBCode(const CString& text) const
{
    // The qualification is needed: the bare name would find this method and call it again without
    // end.
    return Graphics::ParseBBCode(text);
}

} // namespace Ostrel::Graphics
