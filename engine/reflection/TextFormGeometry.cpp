/*
 * Writes the geometry values as comma-separated components and reads points and 2-D vectors back.
 * Formatters copy the value out of the CValue and print its components in a fixed order; the two
 * parsers rely on Detail::ReadPair, which throws CTypeFormatException when the text is not exactly
 * two numbers with a comma between them.
 */
#include "engine/reflection/TextFormGeometry.h"

#include "engine/reflection/Geometry.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/TextForm_local.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel::Geometry {

namespace Formatters {

namespace {

double Widen(float component)
{
    return static_cast<double>(component);
}

} // namespace

CStringBase CPointTypeFormatter::Format(const Reflection::CValue& value, uintptr_t /*reserved*/) const
{
    const CPoint point = value.Get<CPoint>();
    return FormatString("%i, %i", point.x, point.y);
}

CStringBase CVector2TypeFormatter::Format(const Reflection::CValue& value,
                                          uintptr_t /*reserved*/) const
{
    const CVector2 vector = value.Get<CVector2>();
    // Six decimals are kept, so a component of 0.1234567 is written as "0.123457" and reads back
    // slightly changed.
    return FormatString("%f, %f", Widen(vector.x), Widen(vector.y));
}

CStringBase CVector3TypeFormatter::Format(const Reflection::CValue& value,
                                          uintptr_t /*reserved*/) const
{
    const CVector3 vector = value.Get<CVector3>();
    return FormatString("%f, %f, %f", Widen(vector.x), Widen(vector.y), Widen(vector.z));
}

CStringBase CVector4TypeFormatter::Format(const Reflection::CValue& value,
                                          uintptr_t /*reserved*/) const
{
    const CVector4 vector = value.Get<CVector4>();
    return FormatString("%f, %f, %f, %f", Widen(vector.x), Widen(vector.y), Widen(vector.z),
                        Widen(vector.w));
}

CStringBase CAXYZTypeFormatter::Format(const Reflection::CValue& value, uintptr_t /*reserved*/) const
{
    const CAXYZ rotation = value.Get<CAXYZ>();
    // The angle comes first: 1.5 about the z axis gives "1.500000, 0.000000, 0.000000, 1.000000".
    // CVector4 prints the same shape with w last, so the text alone does not tell the two apart.
    return FormatString("%f, %f, %f, %f", Widen(rotation.angle), Widen(rotation.x),
                        Widen(rotation.y), Widen(rotation.z));
}

} // namespace Formatters

namespace Parsers {

Reflection::CValue CPointTypeParser::Parse(const CStringBase& text) const
{
    // For "10, -20" ReadPair reads 10, steps over the comma, skips the blank and reads -20 up to
    // the end. "10 -20" throws for want of a comma, "1, 2, 3" for the text left over.
    const auto [x, y] = Reflection::Detail::ReadPair<int>(text, &ParseInt, "Ostrel::Geometry::CPoint");
    return Reflection::MakeValue(CPoint{x, y});
}

Reflection::CValue CVector2TypeParser::Parse(const CStringBase& text) const
{
    const auto [x, y] =
        Reflection::Detail::ReadPair<float>(text, &ParseFloat, "Ostrel::Geometry::CVector2");
    return Reflection::MakeValue(CVector2{x, y});
}

} // namespace Parsers

} // namespace Ostrel::Geometry
