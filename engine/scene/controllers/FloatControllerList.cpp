/*
 * Adds twenty stored floats into one value, each of which a controller may drive. The list is its
 * own animation target: its items are registered as properties of the list, so an item's
 * controller animates the matching entry of m_values. Evaluate refreshes those entries and sums
 * them, while edits addressed to the list go to item 0 alone. Calls that can come back to the list
 * through an item's controller run under a reentry scope, and just the outermost one does the
 * work. Custom names sit beside the values and are stored in a chunk of their own.
 */
#include "engine/scene/controllers/FloatControllerList.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

using Reflection::CValue;

CFloatControllerList::CFloatControllerList()
{
    // The list must be its own target before BuildParams runs, since the item parameters are
    // properties of this object. The parameters in turn must exist before the loop below sets
    // controllers on them by index.
    SetTarget(Reflection::MakeValue<CFloatControllerList*>(this));
    BuildParams();
    const Reflection::CTypeInfo* floatType = Reflection::CReflection::GetTypeInfo(typeid(float));
    const CClassDir* directory = CClassDir::GetInstance();
    const Reflection::CTypeInfo* controllerClass =
        directory != nullptr ? directory->FindDefaultController(floatType) : nullptr;
    // A process without a class directory ends up here too, so a list cannot be constructed before
    // the controller classes are registered.
    if (controllerClass == nullptr) {
        ThrowException("Can't find default controller for type '%s'", floatType->GetFullName().c_str());
    }
    for (int32_t index = 0; index < 2; ++index) {
        const ref_ptr<CAnimatable> controller = CreateAnimatable(controllerClass);
        SetParamControllerAt(controller.get(), index);
    }
}

bool CFloatControllerList::Serialize(CArchive& archive, int32_t version)
{
    // On false the names are left alone in both directions, so the stream stays where the base
    // class left it.
    if (!CController::Serialize(archive, version)) {
        return false;
    }
    SerializeItemNames(archive);
    return true;
}

void CFloatControllerList::SerializeItemNames(CArchive& archive)
{
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, ITEM_NAMES_CHUNK_ID, ITEM_NAMES_CHUNK_VERSION);
        // All twenty names are written, empty ones included, so a name's position in the chunk is
        // its item index.
        archive.SerializeIntValue(ITEM_COUNT);
        for (const CStringBase& name : m_names) {
            archive.WriteString(name);
        }
        return;
    }
    CAbstractFile& stream = archive.GetStream();
    // Remembered because looking for the header may move the stream even when another chunk
    // follows.
    const int before = stream.Tell();
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, ITEM_NAMES_CHUNK_ID)) {
        // The names are optional: the record goes on with whatever follows.
        stream.Seek(before, SEEK_ORIGIN_BEGIN);
        return;
    }
    const int32_t count = archive.ReadInt32();
    // Every name takes its length prefix at the least.
    const int64_t room = std::min(chunk.GetEnd(), int64_t{stream.Tell()} + archive.GetBytesLeft()) - stream.Tell();
    if (count < 0 || count > room) {
        ThrowException("Serialization ERROR: %d item names cannot be read from %lld bytes", count,
                       static_cast<long long>(std::max<int64_t>(room, 0)));
    }
    // Reading goes into a copy, so an exception from a name or from the chunk check leaves m_names
    // as it was. With a count of 5, items 5 to 19 keep their present names.
    std::array<CStringBase, ITEM_COUNT> names = m_names;
    for (int32_t index = 0; index < count; ++index) {
        CString name;
        // Names beyond the table still have to be read to move the stream on: with a count of 22,
        // those at 20 and 21 are consumed and dropped.
        archive.ReadString(name);
        if (index < ITEM_COUNT) {
            names[static_cast<size_t>(index)] = std::move(name);
        }
    }
    chunk.Check(archive);
    m_names = std::move(names);
}

CStringBase CFloatControllerList::GetParamName(int32_t index) const
{
    if (!IsItem(index)) {
        return CStringBase();
    }
    const CStringBase& name = m_names[static_cast<size_t>(index)];
    return name.IsEmpty() ? CController::GetParamName(index) : name;
}

bool CFloatControllerList::CanRenameSubAnim(int32_t index) const
{
    return IsItem(index);
}

void CFloatControllerList::RenameSubAnim(int32_t index, const char* name)
{
    if (IsItem(index)) {
        m_names[static_cast<size_t>(index)] = CStringBase(name != nullptr ? name : "");
    }
}

void CFloatControllerList::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    // The three edit calls share REENTRY_EDIT, so an edit that comes back to this list while
    // another is running does nothing. The extra reference taken below keeps item 0's controller
    // alive should the call replace it.
    const CReentryScope scope(*this, REENTRY_EDIT);
    if (CController* main = GetParamEvaluator(0); main != nullptr && scope.IsFirst()) {
        const ref_ptr<CController> held = main;
        main->OffsetKeyValues(delta, selectedOnly);
    }
}

void CFloatControllerList::RoundKeyValues(bool selectedOnly)
{
    const CReentryScope scope(*this, REENTRY_EDIT);
    if (CController* main = GetParamEvaluator(0); main != nullptr && scope.IsFirst()) {
        const ref_ptr<CController> held = main;
        main->RoundKeyValues(selectedOnly);
    }
}

void CFloatControllerList::SetValueAtTime(double time, const CValue& value, int32_t flags)
{
    const CReentryScope scope(*this, REENTRY_EDIT);
    if (CController* main = GetParamEvaluator(0); main != nullptr && scope.IsFirst()) {
        const ref_ptr<CController> held = main;
        main->SetValueAtTime(time, value, flags);
    }
}

CTimeRange CFloatControllerList::GetKeyRange(int32_t flags) const
{
    CTimeRange range;
    const CReentryScope scope(*this, REENTRY_KEY_RANGE);
    if (!scope.IsFirst()) {
        return range;
    }
    const int32_t count = std::min(GetNumOwnParams(), ITEM_COUNT);
    for (int32_t index = 0; index < count; ++index) {
        const CController* item = GetParamEvaluator(index);
        if (item == nullptr) {
            continue;
        }
        const CTimeRange itemRange = item->GetKeyRange(flags);
        // Item 0's range is taken as it is, and later ones widen it: 0 to 10 joined with 5 to 20
        // gives 0 to 20.
        if (index == 0) {
            range = itemRange;
            continue;
        }
        range.start = std::min(range.start, itemRange.start);
        range.end = std::max(range.end, itemRange.end);
        if (!(range.end > range.start)) {
            std::swap(range.start, range.end);
        }
    }
    return range;
}

void CFloatControllerList::Evaluate(double time, CValue& value)
{
    const CReentryScope scope(*this, REENTRY_EVALUATE);
    // A nested call returns with the caller's value untouched, which ends the recursion when an
    // item's controller leads back here.
    if (!scope.IsFirst()) {
        return;
    }
    const int32_t count = std::min(GetNumOwnParams(), ITEM_COUNT);
    for (int32_t index = 0; index < count; ++index) {
        CController* item = GetParamEvaluator(index);
        // A skipped item keeps its stored float, which still counts in the sum. With item 0
        // evaluated to 2 and item 1 last set to 0.5 without a controller, the result is 2.5.
        if (item == nullptr || item->IsConstant()) {
            continue;
        }
        const ref_ptr<CController> held = item;
        CValue itemValue;
        item->Evaluate(time, itemValue);
        TryReadFloat(itemValue, m_values[static_cast<size_t>(index)]);
    }
    float sum = 0.0f;
    for (const float itemValue : m_values) {
        sum += itemValue;
    }
    value = Reflection::MakeValue(sum);
}

float CFloatControllerList::GetItemValue(int32_t index) const
{
    return IsItem(index) ? m_values[static_cast<size_t>(index)] : 0.0f;
}

void CFloatControllerList::SetItemValue(int32_t index, float value)
{
    if (IsItem(index)) {
        m_values[static_cast<size_t>(index)] = value;
    }
}

const CStringBase& CFloatControllerList::GetItemName(int32_t index) const
{
    // The function returns a reference, so the empty name must outlive the call.
    static const CStringBase none;
    return IsItem(index) ? m_names[static_cast<size_t>(index)] : none;
}

} // namespace Ostrel::Scene
