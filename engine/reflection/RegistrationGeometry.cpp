/*
 * Registers the five geometry value types under their full names. Each routine picks a formatter
 * and a parser, and RegisterGeometryType adds the comparator and calculator they share before
 * calling RegisterValueType. The routines are reached through the table returned at the end, which
 * GetValueTypeRegistrations places ahead of the built-in types.
 */
#include "engine/reflection/Calculator.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/Registration.h"
#include "engine/reflection/Registration_local.h"
#include "engine/reflection/TextFormGeometry.h"

namespace Ostrel::Reflection {

namespace {

template <typename T, typename Formatter, typename Parser>
void RegisterGeometryType(const char* name)
{
    RegisterValueType<T, CPartialOrderComparator<T>, CAddSubCalculator<T>, Formatter, Parser>(name);
}

void RegisterAXYZType()
{
    // This parser exists but refuses every text with CTypeFormatException, so the slot is not null
    // as it is for CVector3 and CVector4.
    RegisterGeometryType<Geometry::CAXYZ, Geometry::Formatters::CAXYZTypeFormatter,
                         Geometry::Parsers::CAXYZTypeParser>("Ostrel::Geometry::CAXYZ");
}

void RegisterPointType()
{
    RegisterGeometryType<Geometry::CPoint, Geometry::Formatters::CPointTypeFormatter,
                         Geometry::Parsers::CPointTypeParser>("Ostrel::Geometry::CPoint");
}

void RegisterVector2Type()
{
    RegisterGeometryType<Geometry::CVector2, Geometry::Formatters::CVector2TypeFormatter,
                         Geometry::Parsers::CVector2TypeParser>("Ostrel::Geometry::CVector2");
}

void RegisterVector3Type()
{
    // The void leaves the record's parser null: the vector can be written as text, but a reader
    // must test the slot first.
    RegisterGeometryType<Geometry::CVector3, Geometry::Formatters::CVector3TypeFormatter, void>(
        "Ostrel::Geometry::CVector3");
}

void RegisterVector4Type()
{
    RegisterGeometryType<Geometry::CVector4, Geometry::Formatters::CVector4TypeFormatter, void>(
        "Ostrel::Geometry::CVector4");
}

} // namespace

std::span<const SStartupRegistration> Detail::GetGeometryTypeRegistrations()
{
    static constexpr SStartupRegistration kRegistrations[] = {
        {"Ostrel::Geometry::CAXYZ", &RegisterAXYZType},
        {"Ostrel::Geometry::CPoint", &RegisterPointType},
        {"Ostrel::Geometry::CVector2", &RegisterVector2Type},
        {"Ostrel::Geometry::CVector3", &RegisterVector3Type},
        {"Ostrel::Geometry::CVector4", &RegisterVector4Type},
    };
    return kRegistrations;
}

} // namespace Ostrel::Reflection
