#include "engine/sound/RandomizedValue.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/String.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel::Sound {

namespace {

constexpr float PERCENT = 0.01f;
constexpr float MAX_RANDOM = 4294967295.0f;

bool IsBlank(char character)
{
    return character == ' ' || character == '\t';
}

void SkipBlanks(const CString& text, int& position)
{
    while (position < text.GetLength() && IsBlank(text[position])) {
        ++position;
    }
}

// A malformed value list is reported without a message.
[[noreturn]] void ThrowMalformed()
{
    throw CException();
}

float ReadNumber(const CString& text, int& position)
{
    SkipBlanks(text, position);
    float value = 0.0f;
    if (!ParseFloat(text, position, value)) {
        ThrowMalformed();
    }
    SkipBlanks(text, position);
    return value;
}

} // namespace

void CRandomizedValue::Parse(const char* text)
{
    const CString list(text);
    if (list.IsEmpty()) {
        ThrowMalformed();
    }
    std::vector<SRange> ranges;
    int position = 0;
    while (true) {
        SRange range;
        range.minimum = ReadNumber(list, position);
        range.maximum = range.minimum;
        if (position < list.GetLength() && list[position] == '/') {
            ++position;
            range.maximum = ReadNumber(list, position);
        }
        ranges.push_back(range);
        if (position == list.GetLength()) {
            break;
        }
        if (list[position] != ',') {
            ThrowMalformed();
        }
        ++position;
    }
    m_ranges.insert(m_ranges.end(), ranges.begin(), ranges.end());
}

void CRandomizedValue::ScalePercent()
{
    for (SRange& range : m_ranges) {
        range.minimum *= PERCENT;
        range.maximum *= PERCENT;
    }
}

float CRandomizedValue::Get(CRandomGenerator& random) const
{
    if (m_ranges.empty()) {
        return m_defaultValue;
    }
    const size_t index = m_ranges.size() == 1 ? 0 : random.Next() % m_ranges.size();
    const SRange& range = m_ranges[index];
    if (range.minimum == range.maximum) {
        return range.minimum;
    }
    return range.minimum + (range.maximum - range.minimum) * static_cast<float>(random.Next()) / MAX_RANDOM;
}

} // namespace Ostrel::Sound
