#include <algorithm>
#include <cmath>

#include "engine/graphics/LineBreak.h"
#include "engine/graphics/TextTool.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics {

namespace {

bool IsLineEnd(char16_t unit) noexcept
{
    const ELineBreakClass lineBreakClass = GetLineBreakClass(unit);
    return lineBreakClass == ELineBreakClass::BK || lineBreakClass == ELineBreakClass::CR ||
           lineBreakClass == ELineBreakClass::LF || lineBreakClass == ELineBreakClass::NL;
}

} // namespace

void CTextTool::WrapLines(const char16_t* text, size_t count, std::vector<SSegment>& segments) const
{
    std::vector<EBreakKind> breaks;
    FindLineBreaks(text, count, true, breaks);
    SStyle style = m_style;
    size_t start = 0;
    for (size_t position = 1; position <= count; ++position) {
        if (breaks[position] == EBreakKind::None) {
            continue;
        }
        SSegment segment;
        segment.start = start;
        segment.drawLength = position - start;
        // The content ends after its last character that is neither a space nor a line end.
        size_t contentEnd = start;
        bool lastIsLineEnd = false;
        for (size_t index = start; index < position;) {
            const char16_t unit = text[index];
            if (unit == kTextEscape) {
                const size_t length = GetEscapeLength(text + index, position - index);
                index = length == 0 ? position : index + length;
                continue;
            }
            lastIsLineEnd = IsLineEnd(unit);
            if (unit != u' ' && !lastIsLineEnd) {
                contentEnd = index + 1;
            }
            ++index;
        }
        segment.contentLength = contentEnd - start;
        segment.mandatory = lastIsLineEnd;
        segment.width = MeasureRun(style, text + start, segment.contentLength);
        segment.spaceWidth = MeasureRun(style, text + contentEnd, position - contentEnd);
        segments.push_back(segment);
        start = position;
    }
}

void CTextTool::PlaceSegments(const std::vector<SSegment>& segments, float boxWidth, std::vector<SLine>& lines) const
{
    SLine line;
    float pendingSpaces = 0.0f;
    for (size_t index = 0; index < segments.size(); ++index) {
        const SSegment& segment = segments[index];
        if (line.segmentCount > 0 && line.width + pendingSpaces + segment.width > boxWidth) {
            lines.push_back(line);
            line = SLine{};
        }
        if (line.segmentCount == 0) {
            line.firstSegment = index;
        } else {
            line.width += pendingSpaces;
        }
        line.width += segment.width;
        ++line.segmentCount;
        pendingSpaces = segment.spaceWidth;
        if (segment.mandatory) {
            line.endsParagraph = true;
            lines.push_back(line);
            line = SLine{};
        }
    }
    if (line.segmentCount > 0) {
        line.endsParagraph = true;
        lines.push_back(line);
    }
}

void CTextTool::DrawWrapped(float x, float y, const char16_t* text, size_t count, float boxWidth, float boxHeight,
                            uint32_t flags, uint32_t itemFlags)
{
    std::vector<SSegment> segments;
    WrapLines(text, count, segments);
    std::vector<SLine> lines;
    PlaceSegments(segments, boxWidth, lines);
    if ((flags & TextVerticalMask) != 0 && !lines.empty()) {
        const auto lineCount = static_cast<float>(lines.size());
        float free = boxHeight - ((lineCount - 1.0f) * m_lineSpacing + lineCount * m_lineHeight);
        if ((flags & TextVerticalMask) != TextVerticalBottom) {
            free = std::floor(free * 0.5f);
        }
        m_cursorY = y + free;
    }
    for (const SLine& line : lines) {
        float lineX = x;
        if ((flags & TextAlignMask) == TextAlignCentre) {
            lineX = x + (boxWidth - line.width) * 0.5f;
        } else if ((flags & TextAlignMask) == TextAlignRight) {
            lineX = x + boxWidth - line.width;
        }
        const bool justify = (flags & TextJustify) != 0 && line.segmentCount >= 2 && !line.endsParagraph;
        float gap = 0.0f;
        if (justify) {
            float contentWidth = 0.0f;
            for (size_t index = 0; index < line.segmentCount; ++index) {
                contentWidth += segments[line.firstSegment + index].width;
            }
            gap = (boxWidth - contentWidth) / static_cast<float>(line.segmentCount - 1);
            lineX = x;
        }
        float cursor = lineX;
        for (size_t index = 0; index < line.segmentCount; ++index) {
            const SSegment& segment = segments[line.firstSegment + index];
            const float advance =
                DrawGlyphRun(cursor, m_cursorY, text + segment.start, segment.drawLength, flags, itemFlags);
            cursor += justify ? segment.width + gap : advance;
        }
        m_cursorX = cursor;
        m_cursorY += (m_lineHeight + m_lineSpacing) * m_style.scaleY;
    }
}

} // namespace Ostrel::Graphics
