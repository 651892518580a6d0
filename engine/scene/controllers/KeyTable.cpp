/*
 * Keeps a vector of owned keys and carries out the lookup, selection, editing and storage
 * operations on it. InsertKey places a key by time, and SortKeys restores the order after times
 * are remapped; reading a table and SetKeyTime leave the order as it comes, which matters to
 * GetKeyRange because it looks just at the two ends. Float and text keys share the code, with
 * compile-time branches where their values differ. Pointers handed out by GetKey and AddKey belong
 * to the table and last until the key is deleted.
 */
#include "engine/scene/controllers/KeyTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

using Reflection::CValue;

namespace {

// Selects between float and text handling at compile time. An ordinary if would not do, because
// both branches would have to compile for either type of key value.
template <typename Key>
constexpr bool IsStringKey = std::is_same_v<Key, IStringKey>;

// Reads a text out of a value; false when it holds none.
bool TryReadText(const CValue& value, CStringBase& text)
{
    if (value.IsEmpty()) {
        return false;
    }
    // A value of another type makes Get throw. That becomes a plain false, with the text
    // unchanged, so callers can treat it like an empty value.
    try {
        text = value.Get<CStringBase>();
        return true;
    } catch (const Reflection::CReflectionException&) {
        return false;
    }
}

} // namespace

template <typename Key, typename Value>
CStdKeyTableCtrl<Key, Value>::~CStdKeyTableCtrl()
{
    // Erasing from the front destroys the keys in table order.
    while (!m_keys.empty()) {
        m_keys.erase(m_keys.begin());
    }
}

template <typename Key, typename Value>
bool CStdKeyTableCtrl<Key, Value>::Serialize(CArchive& archive, int32_t version)
{
    if (!CStdController::Serialize(archive, version)) {
        return false;
    }
    SerializeKeyTable(archive);
    return true;
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SerializeKeyTable(CArchive& archive)
{
    if (archive.IsWriting()) {
        // The count goes in front of the keys because reading needs it to size the table and to
        // know where to stop.
        archive.BeginChunk(CFileChunk(KEY_TABLE_CHUNK_ID, KEY_TABLE_CHUNK_VERSION));
        const int32_t count = GetNumKeys();
        archive.Write(&count, sizeof(count));
        for (const auto& key : m_keys) {
            key->Serialize(archive);
        }
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    archive.ReadChunkHeader(chunk, 0);
    if (chunk.GetId() != KEY_TABLE_CHUNK_ID) {
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", KEY_TABLE_CHUNK_ID, chunk.GetId());
    }
    // The old keys go only once the chunk id has matched, so a wrong chunk leaves the table as it
    // was, while a bad count leaves it empty.
    DeleteKeys(0);
    int32_t count = 0;
    archive.Read(&count, sizeof(count));
    // The count comes from the file: it is held against the bytes left before any room is taken.
    const int64_t left = archive.GetBytesLeft();
    // The product is taken in 64 bits, since a large count times the key size does not fit in 32.
    // With 100 bytes left and 40 per Bezier key, 2 keys pass at 80 bytes and 3 are refused at 120.
    if (count < 0 || int64_t{count} * MinimumStoredKeySize<Key>() > left) {
        ThrowException("Serialization ERROR: %d keys cannot be read from %lld bytes", count,
                       static_cast<long long>(left));
    }
    m_keys.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        auto key = std::make_unique<Key>();
        // The key joins the table only after it has been read whole; if the read throws, the
        // unique_ptr frees it.
        key->Serialize(archive);
        m_keys.push_back(std::move(key));
    }
}

template <typename Key, typename Value>
IKey* CStdKeyTableCtrl<Key, Value>::AddKey(double time, int32_t flags)
{
    auto key = std::make_unique<Key>();
    key->time = time;
    key->flags = flags;
    // Ownership depends on the result: a refused key is still held here and is freed on return,
    // while an accepted one belongs to the table, so release gives up the pointer without deleting
    // the key.
    if (InsertKey(key.get()) < 0) {
        return nullptr;
    }
    return key.release();
}

template <typename Key, typename Value>
double CStdKeyTableCtrl<Key, Value>::GetKeyTime(int32_t index) const
{
    return IsIndex(index) ? m_keys[static_cast<size_t>(index)]->time : 0.0;
}

template <typename Key, typename Value>
Key* CStdKeyTableCtrl<Key, Value>::GetKey(int32_t index) const
{
    return IsIndex(index) ? m_keys[static_cast<size_t>(index)].get() : nullptr;
}

template <typename Key, typename Value>
int32_t CStdKeyTableCtrl<Key, Value>::FindKeyAtTime(double time) const
{
    return Direct::FindKeyAtTime(GetTableView(), time);
}

template <typename Key, typename Value>
bool CStdKeyTableCtrl<Key, Value>::GetNearKeyTime(double time, double& nearTime, int32_t direction) const
{
    return Direct::GetNearKeyTime(GetTableView(), time, direction, nearTime);
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::DeleteKeysAtTime(double time)
{
    // Times are compared exactly, without a tolerance, and every match goes. A key whose time is
    // NaN equals nothing and stays.
    std::erase_if(m_keys, [time](const auto& key) { return key->time == time; });
}

template <typename Key, typename Value>
bool CStdKeyTableCtrl<Key, Value>::HasKeyAtTime(double time, int32_t /*flags*/) const
{
    return FindKeyAtTime(time) >= 0;
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SetKeyValueAt(int32_t index, const CValue& value)
{
    Key* key = GetKey(index);
    if (key == nullptr) {
        return;
    }
    if constexpr (IsStringKey<Key>) {
        TryReadText(value, key->value);
    } else {
        TryReadFloat(value, key->value);
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SetKeyTime(int32_t index, double time)
{
    if (Key* key = GetKey(index)) {
        key->time = time;
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::DeleteKeys(int32_t flags)
{
    // Zero empties the table. Flags that are set but lack DELETE_SELECTED, such as 0x02, delete
    // nothing.
    if (flags == 0) {
        m_keys.clear();
    } else if ((flags & DELETE_SELECTED) != 0) {
        std::erase_if(m_keys, [](const auto& key) { return (key->flags & IKey::FLAG_SELECTED) != 0; });
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::DeleteKey(int32_t index)
{
    if (IsIndex(index)) {
        m_keys.erase(m_keys.begin() + index);
    }
}

template <typename Key, typename Value>
int32_t CStdKeyTableCtrl<Key, Value>::FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime,
                                                       float lowValue, float highValue, int32_t flags)
{
    found.clear();
    // The list has been cleared by now, so a caller that gets 2 finds no old hits in it.
    if ((flags & HIT_ENABLED) == 0) {
        return 2;
    }
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        const Key& key = *m_keys[static_cast<size_t>(index)];
        const bool selected = (key.flags & IKey::FLAG_SELECTED) != 0;
        // With both filter bits set no key passes. Flags 0x21 look at selected keys, and 0x61 stop
        // at the first of them that lies in the region.
        if (((flags & HIT_SELECTED_ONLY) != 0 && !selected) || ((flags & HIT_UNSELECTED_ONLY) != 0 && selected)) {
            continue;
        }
        float testValue = 0.0f;
        if constexpr (IsStringKey<Key>) {
            // Text has no height to test, so the key's position stands in for it: the third key is
            // hit when the value bounds enclose 2.
            testValue = static_cast<float>(index);
        } else {
            testValue = key.value;
        }
        const bool inTime = firstTime <= key.time && key.time <= lastTime;
        // The value bounds may come in either order, so 5 and 1 enclose 3 just as 1 and 5 do. The
        // time bounds must be ascending.
        const bool inValue = (lowValue <= testValue && testValue <= highValue)
                             || (highValue <= testValue && testValue <= lowValue);
        if (!inTime || !inValue) {
            continue;
        }
        found.push_back(CKeyRef{index, 0, -1});
        if ((flags & HIT_FIRST_ONLY) != 0) {
            break;
        }
    }
    return 1;
}

template <typename Key, typename Value>
bool CStdKeyTableCtrl<Key, Value>::IsKeySelected(int32_t index) const
{
    const Key* key = GetKey(index);
    return key != nullptr && (key->flags & IKey::FLAG_SELECTED) != 0;
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SelectKey(int32_t index, bool selected)
{
    if (Key* key = GetKey(index)) {
        key->flags = selected ? (key->flags | IKey::FLAG_SELECTED) : (key->flags & ~IKey::FLAG_SELECTED);
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SelectKeys(int32_t mode, const KeyRefList* keys)
{
    // This bit is tested first and the list is then ignored, so it may be null. The handle flags
    // are cleared along with the selection, which the per-key paths do not do.
    if ((mode & SELECT_CLEAR_ALL) != 0) {
        for (const auto& key : m_keys) {
            key->flags &= ~(IKey::FLAG_SELECTED | KEY_HANDLE_FLAGS);
        }
        return;
    }
    if (keys == nullptr) {
        return;
    }
    for (const CKeyRef& entry : *keys) {
        // Only entries with sub-index 0, as FindKeysInRegion makes them, address the key itself.
        if (entry.subIndex != 0) {
            continue;
        }
        Key* key = GetKey(entry.key);
        if (key == nullptr) {
            break;
        }
        // Mode 0 selects and mode 1 deselects; another mode without the clear bit, such as 4,
        // changes nothing.
        if (mode == 0) {
            key->flags |= IKey::FLAG_SELECTED;
        } else if (mode == 1) {
            key->flags &= ~IKey::FLAG_SELECTED;
        }
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    if constexpr (IsStringKey<Key>) {
        CStringBase text;
        // The delta is read once before the loop, so an unusable one leaves every key as it was
        // instead of changing some of them.
        if (!TryReadText(delta, text)) {
            return;
        }
        for (const auto& key : m_keys) {
            if (!selectedOnly || (key->flags & IKey::FLAG_SELECTED) != 0) {
                key->value = key->value + text;
            }
        }
    } else {
        float offset = 0.0f;
        if (!TryReadFloat(delta, offset)) {
            return;
        }
        for (const auto& key : m_keys) {
            if (!selectedOnly || (key->flags & IKey::FLAG_SELECTED) != 0) {
                key->value += offset;
            }
        }
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::MapKeyTimes(const ITimeMapper& mapper, int32_t flags)
{
    if (m_keys.empty()) {
        return;
    }
    // MAP_ALL takes precedence: the selection, ripple and direction bits have no effect beside it.
    if ((flags & MAP_ALL) != 0) {
        for (const auto& key : m_keys) {
            key->time = mapper.MapTime(key->time);
        }
        SortKeys();
        return;
    }
    if ((flags & MAP_SELECTED) == 0) {
        return;
    }
    const bool backwards = (flags & MAP_BACKWARDS) != 0;
    const bool ripple = (flags & MAP_RIPPLE) != 0;
    double delta = 0.0;
    bool mapped = false;
    const auto count = static_cast<int32_t>(m_keys.size());
    // With ripple, an unselected key moves by the shift of the last selected key passed. For keys
    // at 0, 10 and 20, with 10 selected and mapped to 15, walking forwards gives 0, 15, 25 and
    // walking backwards gives 5, 15, 20. Each selected key replaces the shift and does not add to
    // it. Sorting waits until the loop ends, because the walk goes by index.
    for (int32_t step = 0; step < count; ++step) {
        Key& key = *m_keys[static_cast<size_t>(backwards ? count - 1 - step : step)];
        if ((key.flags & IKey::FLAG_SELECTED) != 0) {
            const double mappedTime = mapper.MapTime(key.time);
            delta = mappedTime - key.time;
            key.time = mappedTime;
            mapped = true;
        } else if (ripple) {
            key.time += delta;
        }
    }
    // Until a selected key is met the shift is 0, so without one no time has changed and the order
    // still holds.
    if (mapped) {
        SortKeys();
    }
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::RemoveDuplicateKeys()
{
    std::vector<double> keptTimes;
    for (int32_t index = 0; index < GetNumKeys();) {
        const double time = m_keys[static_cast<size_t>(index)]->time;
        // The search covers all the times kept so far, not just the previous one, so duplicates
        // are found in an unsorted table too.
        if (std::find(keptTimes.begin(), keptTimes.end(), time) != keptTimes.end()) {
            // The index stays put after a deletion because the next key moves into this place. For
            // times 1, 1, 2 the second key is deleted, and index 1 then examines the key at 2.
            DeleteKey(index);
        } else {
            keptTimes.push_back(time);
            ++index;
        }
    }
    CStdController::RemoveDuplicateKeys();
}

template <typename Key, typename Value>
CTimeRange CStdKeyTableCtrl<Key, Value>::GetKeyRange(int32_t /*flags*/) const
{
    if (m_keys.empty()) {
        return CTimeRange{};
    }
    return CTimeRange{m_keys.front()->time, m_keys.back()->time};
}

template <typename Key, typename Value>
int32_t CStdKeyTableCtrl<Key, Value>::InsertKey(IKey* key)
{
    // Null and keys of another kind fail the cast, and the caller still owns a key refused this
    // way.
    auto* typed = dynamic_cast<Key*>(key);
    if (typed == nullptr) {
        return -1;
    }
    // Finds the first key that is not earlier. Inserting time 2 into 1, 2, 2, 3 gives index 1, in
    // front of both equal keys. The search relies on the table being in time order.
    const auto position = std::find_if(m_keys.begin(), m_keys.end(),
                                       [typed](const auto& held) { return !(held->time < typed->time); });
    const auto index = static_cast<int32_t>(position - m_keys.begin());
    if (m_keys.size() == m_keys.capacity()) {
        // Room is made before the unique_ptr below takes the key: if the allocation throws, the
        // caller still owns it and it is not freed twice. Growth is by half but at least one
        // place, so a full capacity of 4 becomes 6 and 0 becomes 1.
        m_keys.reserve(std::max(m_keys.capacity() + m_keys.capacity() / 2, m_keys.size() + 1));
    }
    m_keys.insert(m_keys.begin() + index, std::unique_ptr<Key>(typed));
    return index;
}

template <typename Key, typename Value>
void CStdKeyTableCtrl<Key, Value>::SortKeys()
{
    // Times read from a file may be NaN: they go last, so that the order stays a strict one.
    std::sort(m_keys.begin(), m_keys.end(), [](const auto& a, const auto& b) {
        // For 3 and NaN this is true one way and false the other, and two NaNs are equivalent.
        // With a bare less-than, NaN would be equivalent to every time, which breaks the ordering
        // std::sort requires.
        return a->time < b->time || (std::isnan(b->time) && !std::isnan(a->time));
    });
}

template <typename Key, typename Value>
Key* CStdKeyTableCtrl<Key, Value>::FindOrInsertKeyAt(double time)
{
    const int32_t index = FindKeyAtTime(time);
    if (index >= 0) {
        return m_keys[static_cast<size_t>(index)].get();
    }
    // AddKey creates a Key, so the downcast holds, and a null from a refused insertion passes
    // through it unchanged.
    return static_cast<Key*>(AddKey(time, 0));
}

// The member definitions are in this source file, so other files can link only against the kinds
// instantiated here. A new kind needs a line here, the matching extern line in the header, and a
// look at MinimumStoredKeySize, which gives 16 to kinds it does not name.
template class CStdKeyTableCtrl<ILinFloatKey, float>;
template class CStdKeyTableCtrl<IBoolFloatKey, float>;
template class CStdKeyTableCtrl<IBezFloatKey, float>;
template class CStdKeyTableCtrl<IStringKey, CStringBase>;

} // namespace Ostrel::Scene
