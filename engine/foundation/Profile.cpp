#include "engine/foundation/Profile.h"

#include <algorithm>
#include <strings.h>

#include "engine/foundation/Exception.h"

namespace Ostrel {

namespace {

void SerializeFloat(CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, sizeof(value));
    } else {
        archive.Read(&value, sizeof(value));
    }
}

} // namespace

void CStdGamePlayerProfile::Serialize(CArchive& archive, uint32_t /*version*/)
{
    if (archive.IsWriting()) {
        archive.WriteString(GetName());
        SerializeFloat(archive, m_firstVolume);
        SerializeFloat(archive, m_secondVolume);
        return;
    }
    CString name;
    archive.ReadString(name);
    SerializeFloat(archive, m_firstVolume);
    SerializeFloat(archive, m_secondVolume);
    SetName(name);
}

void CStdGamePlayerProfiles::Serialize(CArchive& archive, uint32_t version)
{
    if (archive.IsWriting()) {
        int32_t count = GetCount();
        archive.SerializeInt(count);
        for (const std::unique_ptr<CStdGamePlayerProfile>& profile : m_profiles) {
            profile->Serialize(archive, version);
        }
        int32_t current = m_currentProfile == nullptr ? -1 : GetProfileIndexSafe(*m_currentProfile);
        archive.SerializeInt(current);
        return;
    }
    int32_t count = 0;
    archive.SerializeInt(count);
    // Checked before anything is made: a damaged count must not make millions of profiles.
    if (count < 0 || count > archive.GetBytesLeft() / MIN_PROFILE_RECORD_SIZE) {
        ThrowException("CStdGamePlayerProfiles::Serialize : FAILED : Invalid profile count %d", count);
    }
    // The list changes only once the whole of it has been read.
    std::vector<std::unique_ptr<CStdGamePlayerProfile>> profiles;
    for (int32_t index = 0; index < count; ++index) {
        std::unique_ptr<CStdGamePlayerProfile> profile = CreateProfile();
        profile->Serialize(archive, version);
        profiles.push_back(std::move(profile));
    }
    int32_t current = -1;
    archive.SerializeInt(current);
    m_profiles = std::move(profiles);
    m_currentProfile = current >= 0 && current < count ? m_profiles[static_cast<size_t>(current)].get() : nullptr;
}

bool CStdGamePlayerProfiles::HasProfile(const char* name) const
{
    const char* asked = name == nullptr ? "" : name;
    const std::string_view askedView(asked);
    return std::any_of(m_profiles.begin(), m_profiles.end(), [&](const auto& profile) {
        const CString other = profile->GetName();
        if (strcasecmp(other.c_str(), asked) == 0) {
            return true;
        }
        return m_saveNameHash != nullptr && !askedView.empty() && !other.IsEmpty() &&
               m_saveNameHash(askedView) == m_saveNameHash(other.View());
    });
}

CStdGamePlayerProfile& CStdGamePlayerProfiles::AddProfile(const CString& name)
{
    std::unique_ptr<CStdGamePlayerProfile> profile = CreateProfile();
    profile->SetName(name);
    m_profiles.push_back(std::move(profile));
    CStdGamePlayerProfile& added = *m_profiles.back();
    GetProfileIndexSafe(added);
    m_currentProfile = &added;
    return added;
}

std::unique_ptr<CStdGamePlayerProfile> CStdGamePlayerProfiles::RemoveProfile(int index)
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    const auto position = m_profiles.begin() + index;
    if (position->get() == m_currentProfile) {
        m_currentProfile = nullptr;
    }
    std::unique_ptr<CStdGamePlayerProfile> removed = std::move(*position);
    m_profiles.erase(position);
    return removed;
}

int CStdGamePlayerProfiles::GetProfileIndexSafe(const CStdGamePlayerProfile& profile) const
{
    for (size_t index = 0; index < m_profiles.size(); ++index) {
        if (m_profiles[index].get() == &profile) {
            return static_cast<int>(index);
        }
    }
    ThrowException("CStdGamePlayerProfiles::GetProfileIndexSafe(...) : FAILED : Can't find profile "
                   "index (Name = '%s')",
                   profile.GetName().c_str());
}

void CStdGamePlayerProfiles::SetCurrentProfile(CStdGamePlayerProfile* profile)
{
    if (profile != nullptr) {
        GetProfileIndexSafe(*profile);
    }
    m_currentProfile = profile;
}

} // namespace Ostrel
