#include "game/world/objects/UserData.h"

#include <bit>

#include "engine/foundation/Archive.h"

namespace KXObjects {

float CUserData::GetFloat() const noexcept
{
    return std::bit_cast<float>(static_cast<uint32_t>(m_value));
}

void CUserData::SetFloat(float value) noexcept
{
    Store(std::bit_cast<uint32_t>(value), kFloat);
}

void CUserData::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t kind = m_kind;
        archive.SerializeInt(kind);
        if (m_kind == kBool) {
            const uint8_t value = GetBool() ? 1 : 0;
            archive.Write(&value, 1);
        } else if (m_kind == kInt || m_kind == kFloat || m_kind == kObject) {
            int32_t value = GetInt();
            archive.SerializeInt(value);
        }
        return;
    }
    const int32_t kind = archive.ReadInt32();
    if (kind == kBool) {
        uint8_t value = 0;
        archive.Read(&value, 1);
        SetBool(value != 0);
    } else if (kind == kInt || kind == kFloat || kind == kObject) {
        SetValue(archive.ReadInt32(), static_cast<EKind>(kind));
    } else {
        // Kinds the form does not know carry nothing.
        Clear();
    }
}

} // namespace KXObjects
