/*
 * Tests how registered types are turned into text and read back, through the parser and formatter
 * attached to their type records. Three kinds of parser show up: strict ones that throw
 * CTypeFormatException on anything left over, stream-based ones that take what they can and fall
 * back to zero or an empty string, and ones that refuse all the text tried here. Small helpers
 * look a type up by name, run it over a list of cases and name the failing input. Reading and
 * writing are not symmetric, so a formatter's output need not parse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/foundation/String.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TextForm.h"
#include "engine/reflection/TextFormNum.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/TypeInfoTextForm.h"
#include "value_types.h"

namespace Ostrel::Reflection {
namespace {

using Testing::RegisteredType;

// Exceptions from the parser pass straight through, which ExpectRefuses relies on.
CValue Parse(const char* typeName, const char* text)
{
    const CTypeInfo* type = RegisteredType(typeName);
    EXPECT_NE(type, nullptr) << typeName;
    EXPECT_NE(type->parser, nullptr) << typeName;
    return type->parser->Parse(CStringBase(text));
}

CStringBase Format(const char* typeName, const CValue& value)
{
    const CTypeInfo* type = RegisteredType(typeName);
    EXPECT_NE(type->formatter, nullptr) << typeName;
    return type->formatter->Format(value);
}

template <typename T>
struct ParseCase {
    const char* text;
    T value;
};

// T cannot be deduced from the nested braces, so callers spell it out. It has to be the C++ type
// registered under typeName, because Get<T> reads the parsed value as that type.
template <typename T>
void ExpectParses(const char* typeName, std::initializer_list<ParseCase<T>> cases)
{
    for (const ParseCase<T>& c : cases) {
        SCOPED_TRACE(std::string(typeName) + " from '" + c.text + "'");
        const CValue value = Parse(typeName, c.text);
        EXPECT_EQ(value.GetType(), RegisteredType(typeName));
        EXPECT_EQ(value.GetDynamicType(), nullptr);
        EXPECT_EQ(value.Get<T>(), c.value);
    }
}

void ExpectRefuses(const char* typeName, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) {
        EXPECT_THROW(Parse(typeName, text), CTypeFormatException) << typeName << " from '" << text << "'";
    }
}

// Every test reads the registered value types.
class TextFormTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Testing::EnsureValueTypesRegistered(); }
};

TEST_F(TextFormTest, StrictNumberParsers)
{
    // Going past the range is no error: 2147483648, one more than the largest int, comes out as
    // the smallest. That value is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int.
    ExpectParses<int>("int", {{" -42 ", -42}, {"\t7\r\n", 7}, {"2147483648", -2147483647 - 1}, {"0", 0}});
    // White space is accepted around the number but not inside it, and a minus is the one sign
    // allowed.
    ExpectRefuses("int", {"4 2", "+5", "--5", "0x10", "", "   ", "1.5", "-"});

    // Digits may be missing on one side of the point but not on both, and exponents are refused.
    ExpectParses<float>("float", {{"1.5", 1.5f}, {"-.5", -0.5f}, {"5.", 5.0f}, {"\t2.25\r\n", 2.25f}});
    ExpectRefuses("float", {".", "-", "1e5", "1,5", "nan", " - 1", ""});
}

TEST_F(TextFormTest, BoolParserTakesEightWordsInAnyCase)
{
    ExpectParses<bool>("bool", {{"YES", true}, {"On", true}, {"true", true}, {"1", true},
                                {"Off", false}, {"0", false}, {"FALSE", false}, {"no", false}});
    // Unlike the number parsers, this one does not trim: a single space before or after the word
    // is enough to refuse it.
    ExpectRefuses("bool", {" true", "true ", "2", "", "yes please", "t"});
}

TEST_F(TextFormTest, PairParsers)
{
    using Geometry::CPoint;
    using Geometry::CVector2;
    // Each half may have white space around it, including line breaks, but there has to be exactly
    // one comma and a number on both sides.
    ExpectParses<CPoint>("Ostrel::Geometry::CPoint",
                         {{"10,-20", {10, -20}}, {" 10 , 20 ", {10, 20}}, {"\t-1,\n2", {-1, 2}}});
    ExpectRefuses("Ostrel::Geometry::CPoint", {"10", "10,", "10,20,", "10 20", "10;20", ",5", ""});

    ExpectParses<CVector2>("Ostrel::Geometry::CVector2",
                           {{"0.5, 1", {0.5f, 1.0f}}, {"0.5,1.25", {0.5f, 1.25f}}, {"-.5 ,5.", {-0.5f, 5.0f}}});
    ExpectRefuses("Ostrel::Geometry::CVector2", {"0.5", "0.5,", "1e1, 2", "1, 2 x"});
}

TEST_F(TextFormTest, RotationsAndColoursAreNeverReadBack)
{
    const CStringBase rotationText = Format("Ostrel::Geometry::CAXYZ", MakeValue(Geometry::CAXYZ{}));
    EXPECT_STREQ(rotationText.c_str(), "0.000000, 1.000000, 0.000000, 0.000000");
    // A parser is present but refuses even the text its own formatter has just produced.
    // rotationText has to stay alive during the call, since the list holds a pointer into it.
    ExpectRefuses("Ostrel::Geometry::CAXYZ", {rotationText.c_str(), "", "0"});
    const CStringBase colourText = Format("Ostrel::CColor", MakeValue(CColor(255)));
    EXPECT_STREQ(colourText.c_str(), "0x000000ff");
    ExpectRefuses("Ostrel::CColor", {colourText.c_str(), "0", ""});

    // Here there is no parser at all, so code that reads these types has to test for null instead
    // of catching an exception.
    EXPECT_EQ(RegisteredType("Ostrel::Geometry::CVector3")->parser, nullptr);
    EXPECT_EQ(RegisteredType("Ostrel::Geometry::CVector4")->parser, nullptr);
}

TEST_F(TextFormTest, StringParserKeepsTheText)
{
    // Spaces belong to the value here, while the std::string parser skips leading ones and stops
    // after the first word.
    ExpectParses<CStringBase>("Ostrel::CString", {{"  spaced  ", CStringBase("  spaced  ")}, {"", CStringBase()}});
}

TEST_F(TextFormTest, StreamParsers)
{
    // Leading white space is skipped and whatever follows the value is ignored, so "12abc" gives
    // 12. The double parser accepts the exponent that the float parser refuses.
    ExpectParses<unsigned int>("unsigned int", {{"12abc", 12u}, {"7 8", 7u}, {"  9", 9u}});
    ExpectParses<char>("char", {{" A", 'A'}, {"7", '7'}});
    ExpectParses<unsigned char>("unsigned char", {{"xyz", static_cast<unsigned char>('x')}});
    ExpectParses<std::string>("std::string", {{"  hello world", "hello"}, {"", ""}});
    ExpectParses<double>("double", {{"1e3", 1000.0}, {" -2.5x", -2.5}});
    ExpectParses<short>("short int", {{"-12", static_cast<short>(-12)}});
}

TEST_F(TextFormTest, StreamParsersGiveZeroWithoutAValue)
{
    // The stream leaves nothing defined on failure; the parser answers 0 or the empty string.
    ExpectParses<unsigned int>("unsigned int", {{"", 0u}, {"abc", 0u}, {"99999999999999999999", 0u}});
    ExpectParses<long>("long int", {{"x1", 0L}});
    ExpectParses<unsigned short>("unsigned short int", {{"70000", static_cast<unsigned short>(0)}});
    ExpectParses<double>("double", {{"-", 0.0}, {"1e999", 0.0}});
    ExpectParses<char>("char", {{"   ", '\0'}});
    ExpectParses<std::string>("std::string", {{"   ", ""}});
}

TEST_F(TextFormTest, Formatters)
{
    struct Case {
        const char* typeName;
        CValue value;
        const char* text;
    };
    // Floating-point numbers get six decimals. A colour is printed as one hexadecimal number with
    // the first channel in the lowest byte, so the channels 12, 34, 56, AB read backwards as
    // 0xab563412. The zero character gives an empty text.
    const Case cases[] = {
        {"float", MakeValue(0.1f), "0.100000"},
        {"float", MakeValue(-0.25f), "-0.250000"},
        {"double", MakeValue(2.0), "2.000000"},
        {"bool", MakeValue(true), "true"},
        {"bool", MakeValue(false), "false"},
        {"int", MakeValue(-5), "-5"},
        {"unsigned int", MakeValue(4294967295u), "4294967295"},
        {"char", MakeValue('A'), "A"},
        {"char", MakeValue('\0'), ""},
        {"unsigned char", MakeValue(static_cast<unsigned char>(66)), "B"},
        {"std::string", MakeValue(std::string("two words")), "two words"},
        {"Ostrel::CString", MakeValue(CStringBase("as is ")), "as is "},
        {"Ostrel::CColor", MakeValue(CColor::FromChannels(0x12, 0x34, 0x56, 0xAB)), "0xab563412"},
        {"Ostrel::Geometry::CPoint", MakeValue(Geometry::CPoint{3, -4}), "3, -4"},
        {"Ostrel::Geometry::CVector2", MakeValue(Geometry::CVector2{0.5f, -1.0f}), "0.500000, -1.000000"},
        {"Ostrel::Geometry::CVector3", MakeValue(Geometry::CVector3{1, 2, 3}), "1.000000, 2.000000, 3.000000"},
        {"Ostrel::Geometry::CVector4", MakeValue(Geometry::CVector4{1, 2, 3, 4}),
         "1.000000, 2.000000, 3.000000, 4.000000"},
        {"Ostrel::Geometry::CAXYZ", MakeValue(Geometry::CAXYZ{0.5f, 0, 0, 1}),
         "0.500000, 0.000000, 0.000000, 1.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Format(c.typeName, c.value).c_str(), c.text) << c.typeName;
    }
}

TEST_F(TextFormTest, FormattersConvertOtherTypesFirst)
{
    // The int is converted to float before formatting. An engine string has no route to float, so
    // the conversion throws even though "3" looks like a number.
    EXPECT_STREQ(Format("float", MakeValue(3)).c_str(), "3.000000");
    EXPECT_THROW(Format("float", MakeValue(CStringBase("3"))), CTypeConversionException);
}

TEST_F(TextFormTest, LongTypesHaveNoTextForm)
{
    for (const char* name : {"long long int", "long double"}) {
        // The fields are read directly because the helpers above expect a parser or formatter to
        // be there.
        const CTypeInfo* type = RegisteredType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->formatter, nullptr) << name;
        EXPECT_EQ(type->parser, nullptr) << name;
    }
}

} // namespace
} // namespace Ostrel::Reflection
