// The wide engine string and the UTF-8 conversions.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/String.h"

namespace Ostrel {

namespace {

// Null counts as length 0, so the length scan never reads through a null pointer.
int TextLength(const char16_t* text)
{
    return text == nullptr ? 0 : static_cast<int>(std::char_traits<char16_t>::length(text));
}

} // namespace

CStringBaseW::CStringBaseW(const char16_t* text)
    : m_text(StringBuffer::Duplicate(text, TextLength(text)))
{
}

// A zero character is passed with count 0, so the result is an empty string and not a one-unit
// string holding a terminator.
CStringBaseW::CStringBaseW(char16_t character)
    : m_text(StringBuffer::Duplicate(&character, character == 0 ? 0 : 1))
{
}

CStringBaseW::CStringBaseW(const char16_t* buffer, int count) : CStringBaseW()
{
    StringBuffer::AssignFromBuffer(m_text, buffer, count);
}

CStringBaseW& CStringBaseW::operator=(const CStringBaseW& other)
{
    StringBuffer::AssignShared(m_text, other.m_text);
    return *this;
}

// The swap hands this string's old buffer to `other`, which lets go of it when it is itself
// destroyed or reassigned. Moving a string onto itself therefore changes nothing.
CStringBaseW& CStringBaseW::operator=(CStringBaseW&& other) noexcept
{
    std::swap(m_text, other.m_text);
    return *this;
}

CStringBaseW& CStringBaseW::operator=(const char16_t* text)
{
    StringBuffer::AssignChars(m_text, text, TextLength(text));
    return *this;
}

void CStringBaseW::Append(const char16_t* chars, int count)
{
    if (chars != nullptr) {
        StringBuffer::AppendChars(m_text, chars, count);
    }
}

void CStringBaseW::MakeUnique()
{
    StringBuffer::MakeUnique(m_text);
}

CStringBaseW CStringBaseW::Mid(int start, int count) const
{
    CStringBaseW piece;
    piece.m_text = StringBuffer::Substring(m_text, start, count);
    return piece;
}

// Joins the head, `text` and the tail in a temporary and swaps it in, then returns the new length.
// Inserting "XY" into "abcd" at 1 appends "a", "XY" and "bcd" and returns 6. A position outside
// the string is clamped to the nearer end.
int CStringBaseW::Insert(int position, const CStringBaseW& text)
{
    int length = GetLength();
    int inserted = text.GetLength();
    if (inserted == 0) {
        return length;
    }
    position = std::clamp(position, 0, length);
    // Built in a new buffer: `text` may share this string's buffer.
    CStringBaseW result;
    result.Append(m_text, position);
    result.Append(text.m_text, inserted);
    result.Append(m_text + position, length - position);
    *this = std::move(result);
    return GetLength();
}

int CStringBaseW::Delete(int position, int count)
{
    int length = GetLength();
    position = std::max(position, 0);
    if (count <= 0 || position >= length) {
        return length;
    }
    // Comparing against the rest of the string avoids computing position + count, which could
    // overflow for a huge count.
    count = std::min(count, length - position);
    // The buffer may be shared with other strings, so it must be made this string's own before the
    // move below writes into it. m_text is read again afterwards because it may point elsewhere by
    // then.
    MakeUnique();
    // For "abcdef" with position 1 and count 2, three units move from index 3 to index 1, giving
    // "adef" with length 4. The ranges can overlap, hence memmove.
    std::memmove(m_text + position, m_text + position + count,
                 static_cast<size_t>(length - position - count) * sizeof(char16_t));
    StringBuffer::HeaderOf(m_text)->length = length - count;
    m_text[length - count] = 0;
    return length;
}

// Returns a buffer the caller may fill with `length` units. The old text stays in place only when
// the buffer is unshared and large enough; otherwise a new one replaces it and nothing is copied
// over.
char16_t* CStringBaseW::PrepareBuffer(int length)
{
    length = std::max(length, 0);
    StringBuffer::SHeader* header = StringBuffer::HeaderOf(m_text);
    bool shared = header->refCount.load(std::memory_order_acquire) > 1;
    if (shared || header->capacity < length) {
        // Allocating before releasing keeps the string intact if the allocation throws.
        char16_t* fresh = StringBuffer::Allocate<char16_t>(length);
        StringBuffer::Release(m_text);
        m_text = fresh;
    } else if (m_text != StringBuffer::EmptyText<char16_t>()) {
        header->length = length;
        m_text[length] = 0;
    }
    return m_text;
}

bool CStringBaseW::operator==(const CStringBaseW& other) const noexcept
{
    // Strings sharing a buffer are equal without comparing their characters.
    return m_text == other.m_text || View() == other.View();
}

CStringBaseW Utf8ToWide(const CStringBase& text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    // Everything from the first zero byte on counts as past the end.
    int end = static_cast<int>(std::strlen(text.c_str()));
    CStringBaseW wide;
    if (end == 0) {
        return wide;
    }
    // Each sequence takes at least one byte and yields one unit, so `end` units are always enough.
    char16_t* units = wide.PrepareBuffer(end);
    int written = 0;
    int position = 0;
    while (position < end) {
        unsigned lead = bytes[position];
        int sequenceLength = 1;
        if (lead >= 0xC2 && lead <= 0xDF) {
            sequenceLength = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            sequenceLength = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            sequenceLength = 4;
        }
        // A sequence cut off by the end of the text stops the decoding, and the units written so
        // far are kept.
        if (sequenceLength > end - position) {
            break;
        }
        const unsigned char* next = bytes + position + 1;
        unsigned unit = lead;
        switch (sequenceLength) {
        case 2:
            // The bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9.
            unit = (lead & 0x1Fu) << 6 | (next[0] & 0x3Fu);
            break;
        case 3:
            unit = (lead & 0x0Fu) << 12 | (next[0] & 0x3Fu) << 6 | (next[1] & 0x3Fu);
            break;
        case 4:
            unit = (next[0] & 0x0Fu) << 12 | (next[1] & 0x3Fu) << 6 | (next[2] & 0x3Fu);
            break;
        default:
            break;
        }
        units[written++] = static_cast<char16_t>(unit);
        position += sequenceLength;
    }
    if (written == 0) {
        return CStringBaseW();
    }
    // The buffer is unshared and already large enough, so this call only shortens it to the units
    // written and sets the terminator.
    wide.PrepareBuffer(written);
    return wide;
}

CStringBase WideToUtf8(const CStringBaseW& text)
{
    int length = text.GetLength();
    std::string bytes;
    // Three bytes is the most one 16-bit unit can need.
    bytes.reserve(static_cast<size_t>(length) * 3);
    for (int index = 0; index < length; ++index) {
        unsigned unit = text[index];
        if (unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            // The unit 0x20AC becomes E2 82 AC: its top 4 bits, then its middle 6, then its low 6.
            bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    CStringBase result;
    result.Assign(bytes.data(), static_cast<int>(bytes.size()));
    return result;
}

} // namespace Ostrel
