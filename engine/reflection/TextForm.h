#pragma once

// The hand-written text forms of the built-in types: fixed formats and strict parsers. The
// stream-based pair for the other numeric kinds is in TextFormNum.h, the geometry forms in
// TextFormGeometry.h. Every parser refusal throws CTypeFormatException.

#include <cstdint>

#include "engine/foundation/String.h"
#include "engine/reflection/TypeInfoTextForm.h"
#include "engine/reflection/Value.h"

namespace Ostrel::Reflection {

namespace Formatters {

// "true" or "false".
class CBoolTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t reserved = 0) const override;
};

// "%f": six digits after the point (1.5 gives "1.500000").
class CFloatTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t reserved = 0) const override;
};

// "%lf", the same form as "%f".
class CDoubleTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t reserved = 0) const override;
};

// The engine string itself.
class CStringTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t reserved = 0) const override;
};

// "0x" and eight lower-case hexadecimal digits of the colour word.
class CColorTypeFormatter : public CTypeFormatter {
public:
    CStringBase Format(const CValue& value, uintptr_t reserved = 0) const override;
};

} // namespace Formatters

namespace Parsers {

// "true", "1", "on", "yes" and "false", "0", "off", "no", in any letter case, as the whole text
// (no blanks around it).
class CBoolTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override;
};

// One int, blanks allowed around it and nothing else.
class CIntTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override;
};

// One float, blanks allowed around it and nothing else.
class CFloatTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override;
};

// The text itself, untrimmed.
class CStringTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override;
};

// Refuses every text: the type has a written form but no read-back form.
class CRefusingTypeParser : public CTypeParser {
public:
    CValue Parse(const CStringBase& text) const override;
};

// Colours are not read back from text, not even the formatter's own.
class CColorTypeParser : public CRefusingTypeParser {};

} // namespace Parsers

} // namespace Ostrel::Reflection
