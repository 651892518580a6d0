#pragma once

#include <cstdint>

#include "engine/foundation/Locale.h"
#include "engine/foundation/String.h"

// The small BBCode markup of the locale files and of game text, turned into the text escapes that
// the text tool reads: [color=#RRGGBB(AA)]...[/color], [size=N]...[/size] (N percent), [u=XXXX] (one
// UTF-16 character by its code), and "/n" or "\n" for a line break.
namespace Ostrel::Graphics {

// The program's one colour palette for colour escapes: entries 1 to 127, filled in order of first
// use. Colours are 0xAABBGGRR.
class CTextPalette {
public:
    static constexpr int kEntryCount = 127;

    // The entry of the colour, added when new; 0 when the palette is full.
    int FindOrAdd(uint32_t color) noexcept;
    // Entries outside 1..count are not colours.
    bool IsValidIndex(int index) const noexcept { return index >= 1 && index <= m_count; }
    uint32_t GetColor(int index) const noexcept;
    int GetCount() const noexcept { return m_count; }
    void Clear() noexcept { m_count = 0; }

private:
    uint32_t m_colors[kEntryCount] = {};
    int m_count = 0;
};

CTextPalette& GetTextPalette() noexcept;

// Throws CException with the parser's messages for markup it cannot read.
CString ParseBBCode(const CString& text);

// The locale manager's seam.
class CBBCodeParser final : public IBBCodeParser {
public:
    CString ParseBBCode(const CString& text) const override;
};

} // namespace Ostrel::Graphics
