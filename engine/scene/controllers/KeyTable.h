#pragma once

// CStdKeyTableCtrl: the standard controller that owns a table of keys of one kind in time order.
// It answers every key operation and the key range; the concrete controllers give the values.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Keys.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Scene {

// Chunk of the stored key table.
inline constexpr int32_t KEY_TABLE_CHUNK_ID = 0x1020;
inline constexpr int32_t KEY_TABLE_CHUNK_VERSION = 1;

// Flag bits of the key operations.
enum EKeyTableFlags : int32_t {
    // FindKeysInRegion: only selected keys; only unselected keys; look at all; stop at the first.
    HIT_SELECTED_ONLY = 0x01,
    HIT_UNSELECTED_ONLY = 0x02,
    HIT_ENABLED = 0x20,
    HIT_FIRST_ONLY = 0x40,
    // SelectKeys: clear every selection instead of applying the list.
    SELECT_CLEAR_ALL = 0x02,
    // MapKeyTimes: every key; the selected keys; unselected keys follow (ripple); walk backwards.
    MAP_ALL = 0x02,
    MAP_SELECTED = 0x01,
    MAP_RIPPLE = 0x04,
    MAP_BACKWARDS = 0x08,
    // DeleteKeys: the selected keys (0 deletes all).
    DELETE_SELECTED = 0x01,
};

// Flag bits of the Bezier key's tangent handles, cleared with the selection.
inline constexpr int32_t KEY_HANDLE_FLAGS = 0x20 | 0x40;

template <typename Key, typename Value>
class CStdKeyTableCtrl : public CStdController {
public:
    using KeyType = Key;

    CStdKeyTableCtrl() = default;
    ~CStdKeyTableCtrl() override;

    CStringBase GetDisplayName() const override { return CStringBase("StdFloatKeyTableCtrl"); }
    // The standard controller's part, then the key table; false after a back-reference.
    bool Serialize(CArchive& archive, int32_t version) override;
    // The key-table chunk alone. Reading checks the id before it touches the table, then replaces
    // the keys with the stored ones in the stored order. Throws CException for another chunk id,
    // a key count that the stream cannot hold, and a short read; the table then holds the keys
    // read whole.
    void SerializeKeyTable(CArchive& archive);

    // A new key of the table's kind at the time; null when the controller refuses it.
    IKey* AddKey(double time, int32_t flags) override;
    int32_t GetNumKeys() const override { return static_cast<int32_t>(m_keys.size()); }
    // 0.0 outside the table.
    double GetKeyTime(int32_t index) const override;
    // Null outside the table; the other operations taking an index do nothing there.
    Key* GetKey(int32_t index) const override;
    int32_t FindKeyAtTime(double time) const override;
    bool GetNearKeyTime(double time, double& nearTime, int32_t direction) const override;
    void DeleteKeysAtTime(double time) override;
    bool HasKeyAtTime(double time, int32_t flags) const override;
    void SetKeyValueAt(int32_t index, const Reflection::CValue& value) override;
    // Leaves the table out of order when the time says so; GetKeyRange still reads its ends.
    void SetKeyTime(int32_t index, double time) override;
    void DeleteKeys(int32_t flags) override;
    void DeleteKey(int32_t index) override;
    // Returns 2 unless HIT_ENABLED is set, else 1. A key's test value is its value (the string
    // table: its index).
    int32_t FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime, float lowValue,
                             float highValue, int32_t flags) override;
    bool IsKeySelected(int32_t index) const override;
    void SelectKey(int32_t index, bool selected) override;
    void SelectKeys(int32_t mode, const KeyRefList* keys) override;
    // Float tables add the float; the string table appends the text.
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    void MapKeyTimes(const ITimeMapper& mapper, int32_t flags) override;
    // The first key of each time stays.
    void RemoveDuplicateKeys() override;

    bool HasKeyTable() const override { return true; }
    // The first and last key's times, as the table holds them; the empty range without keys.
    CTimeRange GetKeyRange(int32_t flags) const override;

    // A new key goes in front of the keys that are not earlier, so it is the one in force at its
    // time. The table takes the key over.
    int32_t InsertKey(IKey* key) override;
    void SortKeys() override;

    // The table as the shared key routines read it.
    struct STableView {
        const std::vector<std::unique_ptr<Key>>* keys;
        int GetNumKeys() const { return static_cast<int>(keys->size()); }
        const Key* GetKey(int index) const { return (*keys)[static_cast<size_t>(index)].get(); }
    };
    STableView GetTableView() const { return STableView{&m_keys}; }

protected:
    // Takes the key into the table at its end, whatever its time.
    void AppendKey(std::unique_ptr<Key> key) { m_keys.push_back(std::move(key)); }
    bool IsIndex(int32_t index) const { return index >= 0 && index < GetNumKeys(); }
    // The first key at exactly this time, made with the class's defaults and inserted when there
    // is none; null when the controller refuses new keys.
    Key* FindOrInsertKeyAt(double time);

private:
    std::vector<std::unique_ptr<Key>> m_keys;
};

// The bytes one stored key takes at the least.
template <typename Key>
constexpr int64_t MinimumStoredKeySize()
{
    if constexpr (std::is_same_v<Key, IBezFloatKey>) {
        return 40;
    } else if constexpr (std::is_same_v<Key, IStringKey>) {
        return 13;
    } else {
        return 16;
    }
}

extern template class CStdKeyTableCtrl<ILinFloatKey, float>;
extern template class CStdKeyTableCtrl<IBoolFloatKey, float>;
extern template class CStdKeyTableCtrl<IBezFloatKey, float>;
extern template class CStdKeyTableCtrl<IStringKey, CStringBase>;

} // namespace Ostrel::Scene
