/*
 * Finds where text may or must wrap, by looking up pairs of line-break classes. The pair rules are
 * evaluated at compile time into kPairTable, so the scan only does lookups. FindLineBreaks first
 * collects the positions of the code units that count, then walks them with a running class for
 * the left side of the next pair, and writes each result at the unit's original index. Line ends
 * and spaces are handled in the walk itself and never reach the table.
 */
#include "engine/graphics/LineBreak.h"

#include <algorithm>
#include <array>

#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics {

namespace {

using C = ELineBreakClass;

constexpr bool IsAny(C value, std::initializer_list<C> classes)
{
    for (C entry : classes) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

// The rules of the annex that decide a break between two classes, with or without spaces between
// them (LB7 to LB30b, leaving out those that need more context than the pair).
constexpr bool IsBreakProhibited(C before, C after, bool spaces)
{
    // The order of the tests is part of the rules: an earlier answer overrides every later one. No
    // break comes before ZW, even after another ZW, while a break after ZW is allowed before any
    // later test can forbid it.
    if (after == C::ZW || after == C::WJ) {
        return true;
    }
    if (before == C::ZW) {
        return false;
    }
    if (!spaces && (before == C::ZWJ || before == C::WJ || before == C::GL)) {
        return true;
    }
    if (!spaces && after == C::GL && !IsAny(before, {C::BA, C::HY})) {
        return true;
    }
    // These pairs hold together even across spaces, so a closing bracket is not parted from the
    // word before it, nor an opening one from what follows.
    if (IsAny(after, {C::CL, C::CP, C::EX, C::IS, C::SY}) || before == C::OP) {
        return true;
    }
    if ((before == C::QU && after == C::OP) || (IsAny(before, {C::CL, C::CP}) && after == C::NS) ||
        (before == C::B2 && after == C::B2)) {
        return true;
    }
    // The remaining rules bind only neighbours that touch; with spaces between them a break is
    // allowed.
    if (spaces) {
        return false;
    }
    if (before == C::QU || after == C::QU) {
        return true;
    }
    if (before == C::CB || after == C::CB) {
        return false;
    }
    if (IsAny(after, {C::BA, C::HY, C::NS}) || before == C::BB) {
        return true;
    }
    const bool beforeLetter = IsAny(before, {C::AL, C::HL});
    const bool afterLetter = IsAny(after, {C::AL, C::HL});
    const bool hangul = IsAny(after, {C::JL, C::JV, C::JT, C::H2, C::H3});
    // Keeps together, among others, letters with digits (AL NU), a prefix with its number (PR NU,
    // as in "$5") and a number with its suffix (NU PO, as in "5%"). Two ideographs (ID ID) match
    // nothing here, so a break between them is allowed.
    return (before == C::SY && after == C::HL) || after == C::IN || (beforeLetter && after == C::NU) ||
           (before == C::NU && afterLetter) || (before == C::PR && IsAny(after, {C::ID, C::EB, C::EM})) ||
           (IsAny(before, {C::ID, C::EB, C::EM}) && after == C::PO) ||
           (IsAny(before, {C::PR, C::PO}) && afterLetter) || (beforeLetter && IsAny(after, {C::PR, C::PO})) ||
           (IsAny(before, {C::CL, C::CP, C::NU}) && IsAny(after, {C::PO, C::PR})) ||
           (IsAny(before, {C::PO, C::PR}) && IsAny(after, {C::OP, C::NU})) ||
           (IsAny(before, {C::HY, C::IS, C::NU, C::SY}) && after == C::NU) ||
           (before == C::JL && IsAny(after, {C::JL, C::JV, C::H2, C::H3})) ||
           (IsAny(before, {C::JV, C::H2}) && IsAny(after, {C::JV, C::JT})) ||
           (IsAny(before, {C::JT, C::H3}) && after == C::JT) ||
           (IsAny(before, {C::JL, C::JV, C::JT, C::H2, C::H3}) && after == C::PO) || (before == C::PR && hangul) ||
           (beforeLetter && afterLetter) || (before == C::IS && afterLetter) ||
           (IsAny(before, {C::AL, C::HL, C::NU}) && after == C::OP) ||
           (before == C::CP && IsAny(after, {C::AL, C::HL, C::NU})) || (before == C::RI && after == C::RI) ||
           (before == C::EB && after == C::EM);
}

// Asks the rules twice. Prohibited even across spaces gives Prohibited (AL CL), prohibited only
// when touching gives Indirect (AL AL), and neither gives Direct (ID ID).
constexpr EBreakAction ComputePairAction(C before, C after)
{
    if (after == C::CM || after == C::ZWJ) {
        if (before == C::ZW) {
            return EBreakAction::Direct;
        }
        // A mark after spaces stands as AL, so the question is whether the left class forbids a
        // break before AL across spaces: OP does, AL does not.
        return IsBreakProhibited(before, C::AL, true) ? EBreakAction::CombiningProhibited
                                                       : EBreakAction::CombiningIndirect;
    }
    if (IsBreakProhibited(before, after, true)) {
        return EBreakAction::Prohibited;
    }
    return IsBreakProhibited(before, after, false) ? EBreakAction::Indirect : EBreakAction::Direct;
}

using CPairTable = std::array<std::array<EBreakAction, kPairedLineBreakClasses>, kPairedLineBreakClasses>;

constexpr CPairTable MakePairTable()
{
    CPairTable table{};
    for (int before = 0; before < kPairedLineBreakClasses; ++before) {
        for (int after = 0; after < kPairedLineBreakClasses; ++after) {
            table[static_cast<size_t>(before)][static_cast<size_t>(after)] =
                ComputePairAction(static_cast<C>(before), static_cast<C>(after));
        }
    }
    return table;
}

// Indexed by the enum values themselves, so the paired classes must stay first in ELineBreakClass.
constexpr CPairTable kPairTable = MakePairTable();

// LB1: the classes that do not take part in pairing as such.
C ResolveClass(C lineBreakClass) noexcept
{
    switch (lineBreakClass) {
    case C::AI:
    case C::SA:
    case C::SG:
    case C::XX:
        return C::AL;
    case C::CJ:
        return C::NS;
    default:
        return lineBreakClass;
    }
}

// CR is left out because an LF may follow it, and the two form one line end.
bool IsLineEnd(C lineBreakClass) noexcept
{
    return lineBreakClass == C::BK || lineBreakClass == C::LF || lineBreakClass == C::NL;
}

} // namespace

ELineBreakClass GetLineBreakClass(char16_t unit) noexcept
{
    const SLineBreakRange* end = kLineBreakRanges + kLineBreakRangeCount;
    // Finds the first range that starts beyond the unit; the one before it holds the unit. The
    // upper end is not checked, which relies on the ranges being sorted and without gaps.
    const SLineBreakRange* found = std::upper_bound(
        kLineBreakRanges, end, unit, [](char16_t value, const SLineBreakRange& range) { return value < range.first; });
    if (found == kLineBreakRanges) {
        return C::XX;
    }
    return (found - 1)->lineBreakClass;
}

EBreakAction GetPairAction(ELineBreakClass before, ELineBreakClass after) noexcept
{
    const auto beforeIndex = static_cast<size_t>(before);
    const auto afterIndex = static_cast<size_t>(after);
    // Classes outside the table, such as SP or BK, answer Direct.
    if (beforeIndex >= kPairTable.size() || afterIndex >= kPairTable.size()) {
        return EBreakAction::Direct;
    }
    return kPairTable[beforeIndex][afterIndex];
}

void FindLineBreaks(const char16_t* text, size_t count, bool skipEscapes, std::vector<EBreakKind>& breaks)
{
    breaks.assign(count + 1, EBreakKind::None);
    // Null text leaves every entry None, including the last.
    if (text == nullptr || count == 0) {
        return;
    }
    breaks[count] = EBreakKind::Mandatory;
    // The positions of the code units that take part, escapes left out.
    std::vector<size_t> positions;
    positions.reserve(count);
    for (size_t index = 0; index < count;) {
        if (skipEscapes && text[index] == kTextEscape) {
            const size_t length = GetEscapeLength(text + index, count - index);
            // An escape of length 0 ends the collection, as the index could not advance. The rest
            // of the text then gets no breaks except the one at its end.
            if (length == 0) {
                break;
            }
            index += length;
            continue;
        }
        positions.push_back(index);
        ++index;
    }
    if (positions.empty()) {
        return;
    }
    C current = ResolveClass(GetLineBreakClass(text[positions[0]]));
    // LB10: a mark with nothing to attach to counts as AL.
    if (current == C::CM || current == C::ZWJ) {
        current = C::AL;
    }
    // Spaces at the start are not a break opportunity for what follows them.
    if (current == C::SP) {
        current = C::WJ;
    }
    if (current == C::LF || current == C::NL) {
        current = C::BK;
    }
    C previous = current;
    for (size_t k = 1; k < positions.size(); ++k) {
        const C next = ResolveClass(GetLineBreakClass(text[positions[k]]));
        EBreakKind& result = breaks[positions[k]];
        const C before = previous;
        previous = next;
        // The break is recorded before the unit that follows the line end. In "a\r\nb" the LF
        // after CR gets no break and b, at index 3, gets the mandatory one.
        if (current == C::BK || (current == C::CR && next != C::LF)) {
            result = EBreakKind::Mandatory;
            current = next == C::SP ? C::WJ : next;
            if (current == C::CM || current == C::ZWJ) {
                current = C::AL;
            }
            if (current == C::LF || current == C::NL) {
                current = C::BK;
            }
            continue;
        }
        if (IsLineEnd(next)) {
            current = C::BK;
            continue;
        }
        if (next == C::CR) {
            current = C::CR;
            continue;
        }
        // A space leaves the running class alone, so the next pair is judged across it; only
        // previous remembers the space. In "a b" the pair is AL AL, Indirect, and the break is
        // allowed at index 2.
        if (next == C::SP) {
            continue;
        }
        const bool afterSpace = before == C::SP;
        switch (GetPairAction(current, next)) {
        case EBreakAction::Direct:
            result = EBreakKind::Allowed;
            break;
        case EBreakAction::Indirect:
            result = afterSpace ? EBreakKind::Allowed : EBreakKind::None;
            break;
        // Both combining cases continue the loop and skip the assignment after the switch. A mark
        // directly after its base thus keeps the base's class for the next pair, while one after a
        // space counts as AL.
        case EBreakAction::CombiningIndirect:
            if (afterSpace) {
                result = EBreakKind::Allowed;
                current = C::AL;
            }
            continue;
        case EBreakAction::CombiningProhibited:
            if (afterSpace) {
                current = C::AL;
            }
            continue;
        case EBreakAction::Prohibited:
            break;
        }
        // A CM gets here only after ZW, the one class that gives it Direct, and then stands as AL.
        current = next == C::CM ? C::AL : next;
    }
}

} // namespace Ostrel::Graphics
