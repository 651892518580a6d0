#pragma once

#include <atomic>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/foundation/Platform.h"

// The engine's strings: copy-on-write texts whose buffers are shared by an atomic reference count.
// Copying a string costs one atomic increment; a buffer is copied only when a shared one is
// written. Buffers of up to 64 characters come from small-block pools that each thread reaches
// through its own cache of free blocks, larger ones from the heap. A string is never null: a string without text points to the shared empty text.
namespace Ostrel {

namespace StringBuffer {

// Every text buffer starts with this header; the characters and a terminating zero follow it.
struct SHeader {
    // Number of strings sharing the buffer. Negative for a buffer that may not be shared (the
    // shared empty text): copying such a string copies its text.
    std::atomic<int32_t> refCount;
    int32_t length;
    // 16, 32 or 64 for a pool block, else the capacity of a heap buffer; decides how it is freed.
    int32_t sizeClass;
    // Characters the buffer can hold, the terminator not counted.
    int32_t capacity;
};
static_assert(sizeof(SHeader) == 16);

template <typename CharT>
struct SEmptyText {
    SHeader header;
    CharT text[1];
};

extern constinit SEmptyText<char> g_emptyNarrowText;
extern constinit SEmptyText<char16_t> g_emptyWideText;

template <typename CharT>
inline CharT* EmptyText() noexcept
{
    if constexpr (std::same_as<CharT, char>) {
        return g_emptyNarrowText.text;
    } else {
        return g_emptyWideText.text;
    }
}

template <typename CharT>
inline SHeader* HeaderOf(const CharT* text) noexcept
{
    const char* bytes = reinterpret_cast<const char*>(text) - sizeof(SHeader);
    return reinterpret_cast<SHeader*>(const_cast<char*>(bytes));
}

// A buffer holding `length` characters (to be filled by the caller; the terminator is stored).
// Length 0 gives the shared empty text. The capacity defaults to the length and is raised to
// the serving pool's size.
template <typename CharT>
CharT* Allocate(int length, int capacity = -1);

template <typename CharT>
void Free(CharT* text) noexcept;

// A new buffer (capacity = count) holding a copy of `count` characters.
template <typename CharT>
CharT* Duplicate(const CharT* chars, int count);

template <typename CharT>
inline CharT* Share(CharT* text)
{
    SHeader* header = HeaderOf(text);
    if (header->refCount.load(std::memory_order_relaxed) < 0) {
        return Duplicate(text, header->length);
    }
    header->refCount.fetch_add(1, std::memory_order_relaxed);
    return text;
}

template <typename CharT>
inline void Release(CharT* text) noexcept
{
    if (text == EmptyText<CharT>()) {
        return;
    }
    // A count of 1 is this string's own reference: no other thread can reach the buffer, so it
    // goes without the locked decrement. A negative count marks a buffer the strings do not own.
    std::atomic<int32_t>& count = HeaderOf(text)->refCount;
    const int32_t references = count.load(std::memory_order_acquire);
    if (references == 1 || (references > 1 && count.fetch_sub(1, std::memory_order_acq_rel) <= 1)) {
        Free(text);
    }
}

// Bytes that BorrowedText needs for `count` characters: the header, the characters and the
// terminator, rounded up so that a following header stays aligned.
template <typename CharT>
constexpr size_t BorrowedBytes(int count) noexcept
{
    const size_t bytes = sizeof(SHeader) + (static_cast<size_t>(count) + 1) * sizeof(CharT);
    return (bytes + alignof(SHeader) - 1) & ~(alignof(SHeader) - 1);
}

// Builds in `memory` (BorrowedBytes(count), aligned for SHeader) a buffer holding a copy of the
// characters that belongs to whoever owns the memory, such as a document's arena. Strings
// wrapping it never share or free it: a copy copies the text and releasing it does nothing, so
// the memory must outlive every string that wraps it.
template <typename CharT>
CharT* BorrowedText(void* memory, const CharT* chars, int count) noexcept
{
    SHeader* header = new (memory) SHeader{{-1}, count, 0, count};
    CharT* text = reinterpret_cast<CharT*>(header + 1);
    if (count > 0) {
        std::memcpy(text, chars, static_cast<size_t>(count) * sizeof(CharT));
    }
    text[count] = 0;
    return text;
}

// Appends one character in place when the buffer is unshared and has room; false otherwise.
template <typename CharT>
inline bool TryAppendInPlace(CharT* text, CharT character) noexcept
{
    SHeader* header = HeaderOf(text);
    // Read once: the character stores below could alias the header as far as the compiler knows.
    const int32_t length = header->length;
    if (length >= header->capacity || header->refCount.load(std::memory_order_acquire) != 1) {
        return false;
    }
    text[length] = character;
    text[length + 1] = 0;
    header->length = length + 1;
    return true;
}

// The operations shared by the narrow and the wide string, on the string's text pointer.
template <typename CharT>
void AssignShared(CharT*& text, CharT* source);
template <typename CharT>
void AssignChars(CharT*& text, const CharT* chars, int count);
template <typename CharT>
void AssignFromBuffer(CharT*& text, const CharT* buffer, int count);
template <typename CharT>
void AppendChars(CharT*& text, const CharT* chars, int count);
template <typename CharT>
void MakeUnique(CharT*& text);
template <typename CharT>
CharT* Substring(CharT* text, int start, int count);

} // namespace StringBuffer

// The narrow engine string: bytes, UTF-8 where the text came from XML or locale files.
class CStringBase {
public:
    CStringBase() noexcept : m_text(StringBuffer::EmptyText<char>()) {}
    // Null and "" give the shared empty text.
    CStringBase(const char* text);
    // Copies `count` bytes, then keeps the text up to the first zero byte.
    CStringBase(const char* buffer, int count);
    CStringBase(const CStringBase& other) : m_text(StringBuffer::Share(other.m_text)) {}
    CStringBase(CStringBase&& other) noexcept
        : m_text(std::exchange(other.m_text, StringBuffer::EmptyText<char>()))
    {
    }
    ~CStringBase() { StringBuffer::Release(m_text); }

    // A string on a buffer made by StringBuffer::BorrowedText, or on the empty text.
    static CStringBase Borrow(char* text) noexcept
    {
        CStringBase result;
        result.m_text = text;
        return result;
    }

    CStringBase& operator=(const CStringBase& other);
    CStringBase& operator=(CStringBase&& other) noexcept;
    CStringBase& operator=(const char* text);

    // Copies exactly `count` bytes (zeros included) and terminates them.
    void Assign(const char* bytes, int count);
    // Copies `count` bytes, then keeps the text up to the first zero byte; null gives "".
    void AssignFromBuffer(const char* buffer, int count);

    void Append(const char* bytes, int count);
    void Append(char character)
    {
        if (!StringBuffer::TryAppendInPlace(m_text, character)) {
            Append(&character, 1);
        }
    }
    CStringBase& operator+=(const CStringBase& other);
    CStringBase& operator+=(const char* text);
    CStringBase& operator+=(char character)
    {
        Append(character);
        return *this;
    }

    // Gives the string a buffer of its own before it is written in place.
    void MakeUnique();

    // `count` characters from `start`; a negative count means to the end. Both are clamped to
    // the text.
    CStringBase Mid(int start, int count = -1) const;

    // Remove leading or trailing spaces, tabs, carriage returns and line feeds.
    CStringBase& TrimLeft();
    CStringBase& TrimRight();

    // Lower-cases every byte with the C library's tolower.
    void MakeLower();

    // Replaces every non-overlapping occurrence of `oldText`, scanning left to right, and returns
    // the number of replacements. An empty or null `oldText` replaces nothing.
    int Replace(const char* oldText, const char* newText);

    // ASCII case-insensitive comparison: -1, 0 or 1. A null text counts as "".
    int CompareNoCase(const char* other) const;

    // Index of the first `character` at or after `start`, or -1.
    int Find(char character, int start = 0) const;

    int GetLength() const noexcept { return StringBuffer::HeaderOf(m_text)->length; }
    int GetCapacity() const noexcept { return StringBuffer::HeaderOf(m_text)->capacity; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    const char* c_str() const noexcept { return m_text; }
    operator const char*() const noexcept { return m_text; }
    std::string_view View() const noexcept { return {m_text, static_cast<size_t>(GetLength())}; }

    template <std::integral Index>
    char operator[](Index index) const noexcept
    {
        return m_text[index];
    }

    // A null text equals the shared empty text and nothing else.
    bool operator==(const char* text) const noexcept;
    // The shared empty text equals only itself, not a string emptied in its own buffer.
    bool operator==(const CStringBase& other) const noexcept;
    // Unsigned byte order; the shared empty text sorts before every other string.
    bool operator<(const CStringBase& other) const noexcept;
    // Only `<` orders strings: the other relations would silently compare the text pointers.
    bool operator>(const CStringBase& other) const = delete;
    bool operator<=(const CStringBase& other) const = delete;
    bool operator>=(const CStringBase& other) const = delete;

private:
    friend int StringFormatV(CStringBase& target, const char* format, va_list arguments);
    friend CStringBase operator+(const CStringBase& left, const CStringBase& right);
    friend CStringBase operator+(const CStringBase& left, const char* right);

    static CStringBase Concat(std::string_view left, std::string_view right);

    char* m_text;
};

// The wide engine string: 16-bit UTF-16 units, the display text of fonts and the locale manager.
class CStringBaseW {
public:
    CStringBaseW() noexcept : m_text(StringBuffer::EmptyText<char16_t>()) {}
    // Null and an empty text give the shared empty text.
    CStringBaseW(const char16_t* text);
    // A one-character string; the zero character gives the empty text.
    explicit CStringBaseW(char16_t character);
    // Copies `count` characters, then keeps the text up to the first zero character.
    CStringBaseW(const char16_t* buffer, int count);
    CStringBaseW(const CStringBaseW& other) : m_text(StringBuffer::Share(other.m_text)) {}
    CStringBaseW(CStringBaseW&& other) noexcept
        : m_text(std::exchange(other.m_text, StringBuffer::EmptyText<char16_t>()))
    {
    }
    ~CStringBaseW() { StringBuffer::Release(m_text); }

    CStringBaseW& operator=(const CStringBaseW& other);
    CStringBaseW& operator=(CStringBaseW&& other) noexcept;
    CStringBaseW& operator=(const char16_t* text);

    void Append(const char16_t* chars, int count);
    void Append(char16_t character)
    {
        if (!StringBuffer::TryAppendInPlace(m_text, character)) {
            Append(&character, 1);
        }
    }

    void MakeUnique();

    // `count` characters from `start`; a negative count means to the end. Both are clamped.
    CStringBaseW Mid(int start, int count = -1) const;

    // Inserts `text` at `position` (clamped to the text) and returns the new length.
    int Insert(int position, const CStringBaseW& text);
    // Removes `count` characters from `position` (clamped below at 0) and returns the length
    // before the call.
    int Delete(int position, int count);

    // Gives the string an unshared buffer whose length is `length` characters and returns it for
    // the caller to fill (the terminator is stored). The old text is dropped when the buffer was
    // shared or too small.
    char16_t* PrepareBuffer(int length);

    int GetLength() const noexcept { return StringBuffer::HeaderOf(m_text)->length; }
    int GetCapacity() const noexcept { return StringBuffer::HeaderOf(m_text)->capacity; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    const char16_t* c_str() const noexcept { return m_text; }
    std::u16string_view View() const noexcept { return {m_text, static_cast<size_t>(GetLength())}; }

    template <std::integral Index>
    char16_t operator[](Index index) const noexcept
    {
        return m_text[index];
    }

    bool operator==(const CStringBaseW& other) const noexcept;

private:
    char16_t* m_text;
};

using CString = CStringBase;
using CStringW = CStringBaseW;

CStringBase operator+(const CStringBase& left, const CStringBase& right);
CStringBase operator+(const CStringBase& left, const char* right);

// Formats into `target` and returns the new length. A null format empties the string and
// returns 0. When the C library reports an encoding error the string is emptied and -1 is
// returned. The arguments must not point into `target` itself.
int StringFormat(CStringBase& target, const char* format, ...) OSTREL_PRINTF_FORMAT(2, 3);
int StringFormatV(CStringBase& target, const char* format, va_list arguments)
    OSTREL_PRINTF_FORMAT(2, 0);
CStringBase FormatString(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
CStringBase FormatStringV(const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(1, 0);

// Splits `text` at every `separator`; each piece is trimmed of blanks and empty pieces are
// dropped. `pieces` is cleared first.
void SplitString(const CStringBase& text, char separator, std::vector<CStringBase>& pieces);

// UTF-8 to UTF-16 units. Code points above U+FFFF keep only their low 16 bits; bytes that do not
// start a valid sequence pass through as Latin-1; a sequence cut short by the end stops the text.
CStringBaseW Utf8ToWide(const CStringBase& text);
// Each 16-bit unit on its own to one, two or three bytes (surrogate halves are not combined).
CStringBase WideToUtf8(const CStringBaseW& text);

} // namespace Ostrel

template <>
struct std::hash<Ostrel::CStringBase> {
    size_t operator()(const Ostrel::CStringBase& text) const noexcept
    {
        return std::hash<std::string_view>{}(text.View());
    }
};
