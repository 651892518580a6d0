/*
 * Reads numbers out of a string at a position the caller owns and passes by reference. Each
 * scanner wraps the string in a bounds-checked view and moves the position as it accepts
 * characters, so successive calls can walk through one text. The view answers a zero character
 * outside the string, which is neither digit, sign nor point, so the digit loops need no length
 * check of their own.
 */
#include "engine/foundation/TextScan.h"

#include <cstdint>

namespace Ostrel {

namespace {

bool IsDigit(char character) noexcept
{
    return character >= '0' && character <= '9';
}

int DigitValue(char character) noexcept
{
    return character - '0';
}

bool IsWhiteSpace(char character) noexcept
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// The text with its length. Positions past the length read as the terminator, which matches
// nothing, so that a scan can never step beyond the string.
class CScanText {
public:
    explicit CScanText(const CString& text) noexcept
        : m_chars(text.c_str()), m_length(text.GetLength())
    {
    }

    int GetLength() const noexcept { return m_length; }
    char At(int pos) const noexcept { return pos >= 0 && pos < m_length ? m_chars[pos] : '\0'; }

private:
    // Borrowed from the string, which must stay alive and unchanged while it is scanned.
    const char* m_chars;
    int m_length;
};

} // namespace

int SkipWhiteSpace(const CString& text, int& pos) noexcept
{
    const CScanText scan(text);
    const int start = pos;
    while (pos < scan.GetLength() && IsWhiteSpace(scan.At(pos))) {
        ++pos;
    }
    return pos - start;
}

bool ParseInt(const CString& text, int& pos, int& value) noexcept
{
    const CScanText scan(text);
    value = 0;
    while (pos < scan.GetLength() && (scan.At(pos) == ' ' || scan.At(pos) == '\t')) {
        ++pos;
    }
    if (pos >= scan.GetLength()) {
        return false;
    }
    const bool negative = scan.At(pos) == '-';
    if (negative) {
        ++pos;
    }
    if (!IsDigit(scan.At(pos))) {
        // Stepping back puts the position on the minus sign again, so "-x" fails without using up
        // the sign.
        if (negative) {
            --pos;
        }
        return false;
    }
    // Unsigned arithmetic gives the specified wrap-around without signed overflow.
    uint32_t magnitude = 0;
    while (IsDigit(scan.At(pos))) {
        magnitude = magnitude * 10u + static_cast<uint32_t>(DigitValue(scan.At(pos)));
        ++pos;
    }
    // For "-2147483648" the magnitude is 2147483648, and subtracting it from 0u gives the same
    // bits, which convert to the lowest int.
    value = static_cast<int>(negative ? 0u - magnitude : magnitude);
    return true;
}

bool ParseFloat(const CString& text, int& pos, float& value) noexcept
{
    const CScanText scan(text);
    value = 0.0f;
    if (pos >= scan.GetLength()) {
        return false;
    }
    const int start = pos;
    const bool negative = scan.At(pos) == '-';
    if (negative) {
        ++pos;
    }
    bool hasDigits = false;
    float number = 0.0f;
    while (IsDigit(scan.At(pos))) {
        number = number * 10.0f + static_cast<float>(DigitValue(scan.At(pos)));
        hasDigits = true;
        ++pos;
    }
    if (scan.At(pos) == '.') {
        // A point needs a digit on at least one side: "5." and ".5" pass, while "." and "-." fail
        // with the position restored.
        if (!hasDigits && !IsDigit(scan.At(pos + 1))) {
            pos = start;
            return false;
        }
        ++pos;
        float scale = 1.0f;
        while (IsDigit(scan.At(pos))) {
            // Each further digit weighs a tenth of the one before. In "0.25" the 2 adds 2 * 0.1
            // and the 5 adds 5 * 0.01.
            scale = scale * 0.1f;
            number = number + static_cast<float>(DigitValue(scan.At(pos))) * scale;
            hasDigits = true;
            ++pos;
        }
    }
    // Reached without digits when the text has neither digit nor point here, as in "-" or "abc".
    if (!hasDigits) {
        pos = start;
        return false;
    }
    value = negative ? number * -1.0f : number;
    return true;
}

} // namespace Ostrel
