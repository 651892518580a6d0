#pragma once

#include <utility>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/objects/UserData.h"

namespace KXPatterns {
class CBasePattern;
}

// Owns one object that is handed back through its Release. Whoever takes the object out owns it
// from then on; an object still held when the holder goes is released once.
template <typename T>
class CPtrAutoDestroy {
public:
    CPtrAutoDestroy() noexcept = default;
    explicit CPtrAutoDestroy(T* object) noexcept : m_object(object) {}
    CPtrAutoDestroy(CPtrAutoDestroy&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CPtrAutoDestroy& operator=(CPtrAutoDestroy&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    CPtrAutoDestroy(const CPtrAutoDestroy&) = delete;
    CPtrAutoDestroy& operator=(const CPtrAutoDestroy&) = delete;
    ~CPtrAutoDestroy() { Reset(); }

    T* Get() const noexcept { return m_object; }
    // The object, no longer held.
    T* Take() noexcept { return std::exchange(m_object, nullptr); }
    // Releases a held object.
    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr)) {
            object->Release();
        }
    }

private:
    T* m_object = nullptr;
};

using CPatternBox = KXObjects::CUserDataEx<CPtrAutoDestroy<KXPatterns::CBasePattern>>;
using CStringBox = KXObjects::CUserDataEx<Ostrel::CStringBase>;

// A telegram payload holding the text (sharing its buffer).
Ostrel::ref_ptr<KXObjects::CUserData> MakeStringUserData(const Ostrel::CStringBase& text);
// A telegram payload that takes the pattern over; the caller's pointer is cleared.
Ostrel::ref_ptr<KXObjects::CUserData> MakePatternUserData(KXPatterns::CBasePattern*& pattern);
