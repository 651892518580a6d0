#pragma once

// The strict reading shared by the parsers of int, float, point and 2-D vector: numbers with
// blanks around them, a comma between the two of a pair, and nothing else in the text.

#include <utility>

#include "engine/foundation/String.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel::Reflection::Detail {

// Throws CTypeFormatException naming the text and the type it was read as.
[[noreturn]] void ThrowTypeFormat(const CStringBase& text, const char* typeName);

template <typename Number>
using ScanRoutine = bool (*)(const CStringBase& text, int& pos, Number& value) noexcept;

template <typename Number>
Number ReadNumber(const CStringBase& text, int& pos, ScanRoutine<Number> scan, const char* typeName)
{
    Number number{};
    SkipWhiteSpace(text, pos);
    if (!scan(text, pos, number)) {
        ThrowTypeFormat(text, typeName);
    }
    SkipWhiteSpace(text, pos);
    return number;
}

inline void ExpectEnd(const CStringBase& text, int pos, const char* typeName)
{
    if (pos != text.GetLength()) {
        ThrowTypeFormat(text, typeName);
    }
}

template <typename Number>
Number ReadSingle(const CStringBase& text, ScanRoutine<Number> scan, const char* typeName)
{
    int pos = 0;
    const Number number = ReadNumber(text, pos, scan, typeName);
    ExpectEnd(text, pos, typeName);
    return number;
}

template <typename Number>
std::pair<Number, Number> ReadPair(const CStringBase& text, ScanRoutine<Number> scan,
                                   const char* typeName)
{
    int pos = 0;
    const Number first = ReadNumber(text, pos, scan, typeName);
    if (pos >= text.GetLength() || text[pos] != ',') {
        ThrowTypeFormat(text, typeName);
    }
    ++pos;
    const Number second = ReadNumber(text, pos, scan, typeName);
    ExpectEnd(text, pos, typeName);
    return {first, second};
}

} // namespace Ostrel::Reflection::Detail
