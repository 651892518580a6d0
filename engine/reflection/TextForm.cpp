/*
 * Turns built-in values into text and back. Formatters read the value out of a CValue and print it
 * in a fixed form; parsers box what they read with MakeValue or throw CTypeFormatException. The
 * int and float parsers leave the scanning to Detail::ReadSingle, while bool compares the text
 * with word lists.
 */
#include "engine/reflection/TextForm.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/reflection/Color.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TextForm_local.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel::Reflection {

namespace Detail {

void ThrowTypeFormat(const CStringBase& text, const char* typeName)
{
    throw CTypeFormatException(FormatString("Can't parse '%s' as %s", text.c_str(), typeName));
}

} // namespace Detail

namespace Formatters {

CStringBase CBoolTypeFormatter::Format(const CValue& value, uintptr_t /*reserved*/) const
{
    return CStringBase(value.Get<bool>() ? "true" : "false");
}

CStringBase CFloatTypeFormatter::Format(const CValue& value, uintptr_t /*reserved*/) const
{
    // Digits past the sixth decimal are lost, so 0.0000001 gives "0.000000" and reads back as 0.
    return FormatString("%f", static_cast<double>(value.Get<float>()));
}

CStringBase CDoubleTypeFormatter::Format(const CValue& value, uintptr_t /*reserved*/) const
{
    return FormatString("%lf", value.Get<double>());
}

CStringBase CStringTypeFormatter::Format(const CValue& value, uintptr_t /*reserved*/) const
{
    return value.Get<CStringBase>();
}

CStringBase CColorTypeFormatter::Format(const CValue& value, uintptr_t /*reserved*/) const
{
    // Padding keeps the width fixed: a colour word of 255 gives "0x000000ff".
    return FormatString("0x%08x", static_cast<unsigned>(value.Get<CColor>().value));
}

} // namespace Formatters

namespace Parsers {

namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view word)
{
    // Besides ruling out partial matches, equal sizes keep word[i] in range in the loop.
    if (text.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the unsigned char.
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(word[i]);
        if (std::tolower(a) != std::tolower(b)) {
            return false;
        }
    }
    return true;
}

} // namespace

CValue CBoolTypeParser::Parse(const CStringBase& text) const
{
    static constexpr std::array<std::string_view, 4> kTrueWords = {"true", "1", "on", "yes"};
    static constexpr std::array<std::string_view, 4> kFalseWords = {"false", "0", "off", "no"};
    for (const std::string_view word : kTrueWords) {
        // The whole text has to match: "On" gives true, " on" falls through both loops and throws.
        if (EqualsIgnoringCase(text.View(), word)) {
            return MakeValue(true);
        }
    }
    for (const std::string_view word : kFalseWords) {
        if (EqualsIgnoringCase(text.View(), word)) {
            return MakeValue(false);
        }
    }
    // Declared [[noreturn]], so no return has to follow.
    Detail::ThrowTypeFormat(text, "bool");
}

CValue CIntTypeParser::Parse(const CStringBase& text) const
{
    // " 42 " gives 42; "42x" throws because ReadSingle finds text left after the number.
    return MakeValue(Detail::ReadSingle<int>(text, &ParseInt, "int"));
}

CValue CFloatTypeParser::Parse(const CStringBase& text) const
{
    return MakeValue(Detail::ReadSingle<float>(text, &ParseFloat, "float"));
}

CValue CStringTypeParser::Parse(const CStringBase& text) const
{
    return MakeValue(text);
}

CValue CRefusingTypeParser::Parse(const CStringBase& text) const
{
    // Shared by the colour and CAXYZ parsers, so the message can't name the type.
    throw CTypeFormatException(
        FormatString("Can't parse '%s': the type is not read from text", text.c_str()));
}

} // namespace Parsers

} // namespace Ostrel::Reflection
