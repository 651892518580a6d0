/*
 * Binds the built-in value types to their registered names, comparators, calculators and text
 * forms, and lists the conversions between them. One small routine per type calls
 * RegisterValueType, in most cases through RegisterNumber or RegisterStreamedNumber, which fix the
 * choices that numbers share. The two functions at the end just return tables of routines; a type
 * or conversion takes effect when RunStartupRegistrations calls its entry.
 * GetValueTypeRegistrations puts the conversions after the types.
 */
#include <string>

#include "engine/foundation/String.h"
#include "engine/reflection/Calculator.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/Registration.h"
#include "engine/reflection/Registration_local.h"
#include "engine/reflection/TextForm.h"
#include "engine/reflection/TextFormNum.h"

// The built-in value types. "long int" and "unsigned long int" are the platform's long, and
// "long double" its long double: their widths are the compiler's, as for every native type.
namespace Ostrel::Reflection {

namespace {

using namespace Formatters;
using namespace Parsers;

// A number with the total order and the four operations.
template <typename T, typename Formatter, typename Parser>
void RegisterNumber(const char* name)
{
    // A void Formatter or Parser passes straight through here and leaves that slot of the record
    // null.
    RegisterValueType<T, CTotalOrderComparator<T>, CTotalOrderCalculator<T>, Formatter, Parser>(name);
}

// A number whose text form is the stream's.
template <typename T>
void RegisterStreamedNumber(const char* name)
{
    RegisterNumber<T, CNumTypeFormatter<T>, CNumTypeParser<T>>(name);
}

void RegisterFloat()
{
    RegisterNumber<float, CFloatTypeFormatter, CFloatTypeParser>("float");
}

void RegisterInt()
{
    // Written by the stream but read by the strict parser: "12abc" throws for int, while unsigned
    // int reads it as 12.
    RegisterNumber<int, CNumTypeFormatter<int>, CIntTypeParser>("int");
}

void RegisterUnsignedInt()
{
    RegisterStreamedNumber<unsigned int>("unsigned int");
}

void RegisterLongInt()
{
    RegisterStreamedNumber<long>("long int");
}

void RegisterLongLongInt()
{
    // Both text slots stay null, so code that formats or parses through the record has to test
    // them first; long double is registered the same way.
    RegisterNumber<long long, void, void>("long long int");
}

void RegisterShortInt()
{
    // Text outside the range raises no exception: with a 16-bit short, "70000" makes the
    // extraction fail and the parser returns 0.
    RegisterStreamedNumber<short>("short int");
}

void RegisterUnsignedShortInt()
{
    RegisterStreamedNumber<unsigned short>("unsigned short int");
}

void RegisterUnsignedLongInt()
{
    RegisterStreamedNumber<unsigned long>("unsigned long int");
}

void RegisterUnsignedLongLongInt()
{
    RegisterStreamedNumber<unsigned long long>("unsigned long long int");
}

void RegisterChar()
{
    // Streams treat the three character kinds as characters, not numbers: reading "65" gives '6'
    // and drops the rest.
    RegisterStreamedNumber<char>("char");
}

void RegisterSignedChar()
{
    RegisterStreamedNumber<signed char>("signed char");
}

void RegisterUnsignedChar()
{
    RegisterStreamedNumber<unsigned char>("unsigned char");
}

void RegisterBool()
{
    RegisterValueType<bool, CTotalOrderComparator<bool>, CBoolOrderCalculator, CBoolTypeFormatter,
                      CBoolTypeParser>("bool");
}

void RegisterDouble()
{
    // The two directions differ in strictness: writing is fixed at six decimals, while reading
    // "abc" gives 0 where float would throw.
    RegisterNumber<double, CDoubleTypeFormatter, CNumTypeParser<double>>("double");
}

void RegisterLongDouble()
{
    RegisterNumber<long double, void, void>("long double");
}

void RegisterColor()
{
    // The parser slot is filled, not null, but its parser throws on every text.
    RegisterValueType<CColor, CPartialOrderComparator<CColor>, CVoidCalculator<CColor>,
                      CColorTypeFormatter, CColorTypeParser>("Ostrel::CColor");
}

void RegisterEngineString()
{
    // The record belongs to CStringBase, although the name it carries is "Ostrel::CString".
    RegisterValueType<CStringBase, CTotalOrderComparator<CStringBase>, CVoidCalculator<CStringBase>,
                      CStringTypeFormatter, CStringTypeParser>("Ostrel::CString");
}

void RegisterStandardString()
{
    // Extraction stops at white space, so "two words" reads back as "two"; the engine string above
    // keeps the whole text.
    RegisterValueType<std::string, CTotalOrderComparator<std::string>, CVoidCalculator<std::string>,
                      CNumTypeFormatter<std::string>, CNumTypeParser<std::string>>("std::string");
}

} // namespace

std::span<const SStartupRegistration> Detail::GetBuiltinTypeRegistrations()
{
    // The name in an entry is what the failure log prints, while the registry gets the one its
    // routine passes, so a rename has to change both. Static storage keeps the returned span valid
    // after the call.
    static constexpr SStartupRegistration kRegistrations[] = {
        {"float", &RegisterFloat},
        {"int", &RegisterInt},
        {"unsigned int", &RegisterUnsignedInt},
        {"long int", &RegisterLongInt},
        {"long long int", &RegisterLongLongInt},
        {"short int", &RegisterShortInt},
        {"unsigned short int", &RegisterUnsignedShortInt},
        {"unsigned long int", &RegisterUnsignedLongInt},
        {"unsigned long long int", &RegisterUnsignedLongLongInt},
        {"char", &RegisterChar},
        {"signed char", &RegisterSignedChar},
        {"unsigned char", &RegisterUnsignedChar},
        {"bool", &RegisterBool},
        {"double", &RegisterDouble},
        {"long double", &RegisterLongDouble},
        {"Ostrel::CColor", &RegisterColor},
        {"Ostrel::CString", &RegisterEngineString},
        {"std::string", &RegisterStandardString},
    };
    return kRegistrations;
}

// These eleven are all the conversions between built-in types; any other pair has no route.
std::span<const SStartupRegistration> Detail::GetBuiltinConversionRegistrations()
{
    // An entry covers one direction: bool -> float stands without a float -> bool, and going both
    // ways between int and float takes two entries.
    static constexpr SStartupRegistration kRegistrations[] = {
        {"bool -> char", &RegisterConverter<bool, char>},
        {"bool -> long int", &RegisterConverter<bool, long>},
        {"bool -> float", &RegisterConverter<bool, float>},
        {"bool -> double", &RegisterConverter<bool, double>},
        {"bool -> unsigned int", &RegisterConverter<bool, unsigned int>},
        {"int -> float", &RegisterConverter<int, float>},
        {"float -> int", &RegisterConverter<float, int>},
        {"int -> unsigned int", &RegisterConverter<int, unsigned int>},
        {"unsigned int -> int", &RegisterConverter<unsigned int, int>},
        {"int -> double", &RegisterConverter<int, double>},
        {"double -> int", &RegisterConverter<double, int>},
    };
    return kRegistrations;
}

} // namespace Ostrel::Reflection
