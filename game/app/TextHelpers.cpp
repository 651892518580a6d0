#include "game/app/TextHelpers.h"

#include <cstring>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/TextScan.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/TextTool.h"

namespace {

uint32_t PieceValue(const Ostrel::CString& piece)
{
    int position = 0;
    int value = 0;
    Ostrel::ParseInt(piece, position, value);
    return static_cast<uint32_t>(value);
}

} // namespace

int32_t ParseTimeToSeconds(const Ostrel::CString& text)
{
    std::vector<Ostrel::CString> pieces;
    Ostrel::SplitString(text, ':', pieces);
    const size_t count = pieces.size();
    if (count == 0) {
        return 0;
    }
    uint32_t total = PieceValue(pieces[count - 1]);
    if (count >= 2) {
        total += PieceValue(pieces[count - 2]) * 60u;
    }
    if (count >= 3) {
        total += PieceValue(pieces[count - 3]) * 3600u;
    }
    return static_cast<int32_t>(total);
}

int32_t ParseHexPrefixed(const char* text)
{
    if (text == nullptr || std::strlen(text) < 2) {
        return 0;
    }
    uint32_t value = 0;
    for (const char* c = text + 2; *c != '\0'; ++c) {
        const auto code = static_cast<unsigned char>(*c);
        uint32_t digit = code;
        if (code >= '0' && code <= '9') {
            digit = code - '0';
        } else if (code >= 'a' && code <= 'f') {
            digit = code - 'a' + 10u;
        } else if (code >= 'A' && code <= 'F') {
            digit = code - 'A' + 10u;
        }
        value = value * 16u + digit;
    }
    return static_cast<int32_t>(value);
}

void MeasureText(Ostrel::Graphics::CFont* font, float layoutWidth, const Ostrel::CString& text, uint32_t flags,
                 int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (font == nullptr) {
        return;
    }
    Ostrel::Graphics::CTextTool tool(font->GetGraphics());
    tool.SetFont(font);
    const uint32_t measureFlags = (flags & ~Ostrel::Graphics::TextVerticalMask) | Ostrel::Graphics::TextMeasureOnly |
                                  0x200u;
    Ostrel::Controls::CBaseControl::DrawString(text, tool, 0.0f, 0.0f, layoutWidth, 0.0f, tool.GetColor(),
                                               measureFlags);
    width = static_cast<int32_t>(tool.GetMeasuredRight());
    height = static_cast<int32_t>(tool.GetMeasuredBottom());
}
