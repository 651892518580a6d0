#pragma once

// The stream-based text form of the remaining numeric kinds and std::string: the standard string
// streams with their default settings decide the text.

#include <cstdint>
#include <sstream>
#include <string>

#include "engine/foundation/String.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/TypeInfoTextForm.h"
#include "engine/reflection/Value.h"

namespace Ostrel::Reflection {

namespace Formatters {

// Plain decimal digits for the integer kinds; the character itself for the three character kinds
// (65 gives "A", 0 the empty text); the text for std::string. The result ends at the first zero.
template <typename T>
class CNumTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t /*reserved*/ = 0) const override
    {
        CValueReader<const T&> reader(value);
        std::ostringstream stream;
        stream << reader.Get();
        return CStringBase(stream.str().c_str());
    }
};

} // namespace Formatters

namespace Parsers {

// Extracts one T after leading blanks and ignores whatever follows ("12abc" gives 12, "7 8" gives
// 7); the character kinds take the first non-blank character. Never throws: a text that holds no
// value of T, or one outside T's range, gives 0 (the empty string for std::string).
template <typename T>
class CNumTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override
    {
        std::istringstream stream(std::string(text.View()));
        T value{};
        stream >> value;
        if (stream.fail()) {
            value = T{};
        }
        return MakeValue<T>(value);
    }
};

} // namespace Parsers

} // namespace Ostrel::Reflection
