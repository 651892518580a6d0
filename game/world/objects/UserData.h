#pragma once

#include <cstdint>
#include <utility>

#include "engine/foundation/RefCounted.h"

namespace Ostrel {
class CArchive;
}

namespace KXObjects {

// A small counted value shared between the parts of the level that write and read it: the level's
// value slots, telegram payloads, answers written back into a payload. The value is one bool, one
// 4-byte number or one pointer; its kind says which. The value field is as wide as a pointer, so a
// pointer survives the trip on a 64-bit build (a save keeps only the four bytes the kinds 2 to 4
// define).
class CUserData : public Ostrel::CReferenced, public Ostrel::CRefCounter<CUserData> {
public:
    enum EKind : int32_t {
        kNone = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        // An object id or an object pointer.
        kObject = 4,
    };

    CUserData() noexcept = default;
    explicit CUserData(bool value) noexcept { SetBool(value); }
    explicit CUserData(int32_t value) noexcept { SetInt(value); }
    explicit CUserData(float value) noexcept { SetFloat(value); }
    // A 4-byte value of kind 2, 3 or 4 given as its bits.
    CUserData(int32_t value, EKind kind) noexcept { SetValue(value, kind); }
    explicit CUserData(void* pointer) noexcept { SetPointer(pointer); }

    EKind GetKind() const noexcept { return m_kind; }
    // Live: somebody holds it and it carries a value.
    bool IsLive() const noexcept { return GetRefCount() > 0 && m_kind != kNone; }

    // The value's bits read as the type asked for, whatever the kind (a kind-2 value written by
    // one side may be read as a float by the other, as the saved form does).
    bool GetBool() const noexcept { return (m_value & 0xFFu) != 0; }
    int32_t GetInt() const noexcept { return static_cast<int32_t>(static_cast<uint32_t>(m_value)); }
    float GetFloat() const noexcept;
    void* GetPointer() const noexcept { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_value)); }

    void SetBool(bool value) noexcept { Store(value ? 1u : 0u, kBool); }
    void SetInt(int32_t value) noexcept { SetValue(value, kInt); }
    void SetFloat(float value) noexcept;
    // The four bytes with the kind the writer names (2, 3 or 4).
    void SetValue(int32_t value, EKind kind) noexcept { Store(static_cast<uint32_t>(value), kind); }
    void SetPointer(void* pointer) noexcept { Store(reinterpret_cast<uintptr_t>(pointer), kObject); }
    // No value: kind 0.
    void Clear() noexcept { Store(0, kNone); }

    // The saved form: the kind, then one byte for a bool or the four value bytes for kinds 2 to
    // 4; nothing more for any other kind.
    void Serialize(Ostrel::CArchive& archive);

private:
    void Store(uint64_t bits, EKind kind) noexcept
    {
        m_value = bits;
        m_kind = kind;
    }

    uint64_t m_value = 0;
    EKind m_kind = kNone;
};

static_assert(sizeof(void*) <= sizeof(uint64_t), "the value field holds a pointer");

// A counted value of any type, for what does not fit the four bytes (pattern ids, food pairs,
// texts, owned objects). Its kind stays 0: readers know the type from the telegram id.
template <typename T>
class CUserDataEx : public CUserData {
public:
    template <typename... TArgs>
    explicit CUserDataEx(TArgs&&... arguments) : m_value(std::forward<TArgs>(arguments)...)
    {
    }

    T& Get() noexcept { return m_value; }
    const T& Get() const noexcept { return m_value; }
    void Set(T value) { m_value = std::move(value); }

private:
    T m_value;
};

} // namespace KXObjects
