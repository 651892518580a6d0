#pragma once

// The text forms of the geometry values: components separated by a comma and one space, floats
// as "%f". Points and 2-D vectors read back strictly; rotations never do.

#include <cstdint>

#include "engine/foundation/String.h"
#include "engine/reflection/TextForm.h"
#include "engine/reflection/TypeInfoTextForm.h"
#include "engine/reflection/Value.h"

namespace Ostrel::Geometry {

namespace Formatters {

// "%i, %i": x, y.
class CPointTypeFormatter : public Reflection::CTypeFormatter {
public:
    CStringBase Format(const Reflection::CValue& value, uintptr_t reserved = 0) const override;
};

// "%f, %f": x, y.
class CVector2TypeFormatter : public Reflection::CTypeFormatter {
public:
    CStringBase Format(const Reflection::CValue& value, uintptr_t reserved = 0) const override;
};

// "%f, %f, %f": x, y, z.
class CVector3TypeFormatter : public Reflection::CTypeFormatter {
public:
    CStringBase Format(const Reflection::CValue& value, uintptr_t reserved = 0) const override;
};

// "%f, %f, %f, %f": x, y, z, w.
class CVector4TypeFormatter : public Reflection::CTypeFormatter {
public:
    CStringBase Format(const Reflection::CValue& value, uintptr_t reserved = 0) const override;
};

// "%f, %f, %f, %f": the angle, then the axis x, y, z.
class CAXYZTypeFormatter : public Reflection::CTypeFormatter {
public:
    CStringBase Format(const Reflection::CValue& value, uintptr_t reserved = 0) const override;
};

} // namespace Formatters

namespace Parsers {

// Two ints separated by a comma, blanks allowed around each ("10 , -20").
class CPointTypeParser : public Reflection::CTypeParser {
public:
    Reflection::CValue Parse(const CStringBase& text) const override;
};

// Two floats separated by a comma, blanks allowed around each ("0.5, 1").
class CVector2TypeParser : public Reflection::CTypeParser {
public:
    Reflection::CValue Parse(const CStringBase& text) const override;
};

// Rotations are not read back from text, not even the formatter's own.
class CAXYZTypeParser : public Reflection::Parsers::CRefusingTypeParser {};

} // namespace Parsers

} // namespace Ostrel::Geometry
