#include "engine/foundation/String.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace Ostrel {

namespace {

bool IsBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

int AsciiLower(unsigned char character)
{
    return (character >= 'A' && character <= 'Z') ? character - 'A' + 'a' : character;
}

int TextLength(const char* text)
{
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

} // namespace

CStringBase::CStringBase(const char* text)
    : m_text(StringBuffer::Duplicate(text, TextLength(text)))
{
}

CStringBase::CStringBase(const char* buffer, int count) : CStringBase()
{
    StringBuffer::AssignFromBuffer(m_text, buffer, count);
}

CStringBase& CStringBase::operator=(const CStringBase& other)
{
    StringBuffer::AssignShared(m_text, other.m_text);
    return *this;
}

CStringBase& CStringBase::operator=(CStringBase&& other) noexcept
{
    std::swap(m_text, other.m_text);
    return *this;
}

CStringBase& CStringBase::operator=(const char* text)
{
    StringBuffer::AssignChars(m_text, text, TextLength(text));
    return *this;
}

void CStringBase::Assign(const char* bytes, int count)
{
    StringBuffer::AssignChars(m_text, bytes, bytes == nullptr ? 0 : count);
}

void CStringBase::AssignFromBuffer(const char* buffer, int count)
{
    StringBuffer::AssignFromBuffer(m_text, buffer, count);
}

void CStringBase::Append(const char* bytes, int count)
{
    if (bytes != nullptr) {
        StringBuffer::AppendChars(m_text, bytes, count);
    }
}

CStringBase& CStringBase::operator+=(const CStringBase& other)
{
    Append(other.m_text, other.GetLength());
    return *this;
}

CStringBase& CStringBase::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

void CStringBase::MakeUnique()
{
    StringBuffer::MakeUnique(m_text);
}

CStringBase CStringBase::Mid(int start, int count) const
{
    CStringBase piece;
    piece.m_text = StringBuffer::Substring(m_text, start, count);
    return piece;
}

CStringBase& CStringBase::TrimLeft()
{
    int length = GetLength();
    int blanks = 0;
    while (blanks < length && IsBlank(m_text[blanks])) {
        ++blanks;
    }
    if (blanks > 0) {
        if (blanks == length) {
            *this = CStringBase();
        } else {
            Assign(m_text + blanks, length - blanks);
        }
    }
    return *this;
}

CStringBase& CStringBase::TrimRight()
{
    int length = GetLength();
    int kept = length;
    while (kept > 0 && IsBlank(m_text[kept - 1])) {
        --kept;
    }
    if (kept < length) {
        if (kept == 0) {
            *this = CStringBase();
        } else {
            Assign(m_text, kept);
        }
    }
    return *this;
}

void CStringBase::MakeLower()
{
    int length = GetLength();
    if (length == 0) {
        return;
    }
    MakeUnique();
    for (int index = 0; index < length; ++index) {
        m_text[index] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[index])));
    }
}

int CStringBase::Replace(const char* oldText, const char* newText)
{
    std::string_view oldPart = oldText == nullptr ? std::string_view() : std::string_view(oldText);
    std::string_view newPart = newText == nullptr ? std::string_view() : std::string_view(newText);
    if (oldPart.empty()) {
        return 0;
    }
    std::string_view text = View();
    int replacements = 0;
    for (size_t found = text.find(oldPart); found != std::string_view::npos;
         found = text.find(oldPart, found + oldPart.size())) {
        ++replacements;
    }
    if (replacements == 0) {
        return 0;
    }
    CStringBase result;
    size_t position = 0;
    for (size_t found = text.find(oldPart); found != std::string_view::npos;
         found = text.find(oldPart, position)) {
        result.Append(text.data() + position, static_cast<int>(found - position));
        result.Append(newPart.data(), static_cast<int>(newPart.size()));
        position = found + oldPart.size();
    }
    result.Append(text.data() + position, static_cast<int>(text.size() - position));
    *this = std::move(result);
    return replacements;
}

int CStringBase::CompareNoCase(const char* other) const
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(m_text);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(other == nullptr ? "" : other);
    for (;; ++left, ++right) {
        int leftCharacter = AsciiLower(*left);
        int rightCharacter = AsciiLower(*right);
        if (leftCharacter != rightCharacter) {
            return leftCharacter < rightCharacter ? -1 : 1;
        }
        if (leftCharacter == 0) {
            return 0;
        }
    }
}

int CStringBase::Find(char character, int start) const
{
    int length = GetLength();
    start = std::max(start, 0);
    if (start >= length) {
        return -1;
    }
    const void* found = std::memchr(m_text + start, character, static_cast<size_t>(length - start));
    return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - m_text);
}

bool CStringBase::operator==(const char* text) const noexcept
{
    if (text == nullptr) {
        return m_text == StringBuffer::EmptyText<char>();
    }
    return View() == std::string_view(text);
}

bool CStringBase::operator==(const CStringBase& other) const noexcept
{
    if (m_text == other.m_text) {
        return true;
    }
    char* empty = StringBuffer::EmptyText<char>();
    if (m_text == empty || other.m_text == empty) {
        return false;
    }
    return View() == other.View();
}

bool CStringBase::operator<(const CStringBase& other) const noexcept
{
    char* empty = StringBuffer::EmptyText<char>();
    if (m_text == other.m_text || other.m_text == empty) {
        return false;
    }
    if (m_text == empty) {
        return true;
    }
    // char_traits<char> compares bytes as unsigned char.
    return View() < other.View();
}

CStringBase CStringBase::Concat(std::string_view left, std::string_view right)
{
    CStringBase result;
    if (right.size() > static_cast<size_t>(INT_MAX) - left.size()) {
        throw std::length_error("engine string too long");
    }
    result.m_text = StringBuffer::Allocate<char>(static_cast<int>(left.size() + right.size()));
    if (!left.empty()) {
        std::memcpy(result.m_text, left.data(), left.size());
    }
    if (!right.empty()) {
        std::memcpy(result.m_text + left.size(), right.data(), right.size());
    }
    return result;
}

CStringBase operator+(const CStringBase& left, const CStringBase& right)
{
    return CStringBase::Concat(left.View(), right.View());
}

CStringBase operator+(const CStringBase& left, const char* right)
{
    return CStringBase::Concat(left.View(), right == nullptr ? std::string_view() : std::string_view(right));
}

void SplitString(const CStringBase& text, char separator, std::vector<CStringBase>& pieces)
{
    pieces.clear();
    std::string_view rest = text.View();
    while (!rest.empty()) {
        size_t end = rest.find(separator);
        std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!piece.empty() && IsBlank(piece.front())) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && IsBlank(piece.back())) {
            piece.remove_suffix(1);
        }
        if (!piece.empty()) {
            pieces.emplace_back(piece.data(), static_cast<int>(piece.size()));
        }
    }
}

} // namespace Ostrel
