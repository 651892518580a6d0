#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

// The players' profiles kept in the configuration: each a name and two sound volumes, which the
// game extends with its own data.
namespace Ostrel {

class CStdGamePlayerProfile {
public:
    CStdGamePlayerProfile() = default;
    virtual ~CStdGamePlayerProfile() = default;
    CStdGamePlayerProfile(const CStdGamePlayerProfile&) = delete;
    CStdGamePlayerProfile& operator=(const CStdGamePlayerProfile&) = delete;

    virtual CString GetName() const { return m_name; }
    virtual void SetName(const CString& name) { m_name = name; }
    // Name, first volume, second volume; a subclass appends its own data.
    virtual void Serialize(CArchive& archive, uint32_t version);

    float GetFirstVolume() const noexcept { return m_firstVolume; }
    float GetSecondVolume() const noexcept { return m_secondVolume; }
    void SetFirstVolume(float volume) noexcept { m_firstVolume = volume; }
    void SetSecondVolume(float volume) noexcept { m_secondVolume = volume; }

private:
    CString m_name;
    float m_firstVolume = 1.0f;
    float m_secondVolume = 1.0f;
};

// The profile list with the current player. Owns its profiles.
class CStdGamePlayerProfiles {
public:
    // The smallest stored profile record: a name length byte and the two volumes.
    static constexpr int MIN_PROFILE_RECORD_SIZE = 9;

    CStdGamePlayerProfiles() = default;
    virtual ~CStdGamePlayerProfiles() = default;
    CStdGamePlayerProfiles(const CStdGamePlayerProfiles&) = delete;
    CStdGamePlayerProfiles& operator=(const CStdGamePlayerProfiles&) = delete;

    // The hash that names a profile's save file after the bytes of its name.
    using SaveNameHash = uint32_t (*)(std::string_view name) noexcept;

    // A new, empty profile of the application's kind.
    virtual std::unique_ptr<CStdGamePlayerProfile> CreateProfile() = 0;

    // Count, the profiles, the current profile's index (-1 for none). Reading replaces the list;
    // a count that the bytes left cannot hold throws CException.
    void Serialize(CArchive& archive, uint32_t version);

    // Whether a profile has this name in any letter case, or, once a save-name hash is set, a
    // name whose save file this one would share. Unnamed profiles never play, so they have no save
    // to share.
    bool HasProfile(const char* name) const;
    // Null (the default): names alone decide.
    void SetSaveNameHash(SaveNameHash hash) noexcept { m_saveNameHash = hash; }
    // Creates, names and appends a profile, makes it current and returns it.
    CStdGamePlayerProfile& AddProfile(const CString& name);
    // Takes the profile out of the list and hands it to the caller; the current profile becomes
    // none when it was this one. An index outside the list returns null.
    std::unique_ptr<CStdGamePlayerProfile> RemoveProfile(int index);
    // The profile's position; CException "CStdGamePlayerProfiles::GetProfileIndexSafe(...) :
    // FAILED : Can't find profile index (Name = '%s')" when it is not in the list.
    int GetProfileIndexSafe(const CStdGamePlayerProfile& profile) const;

    int GetCount() const noexcept { return static_cast<int>(m_profiles.size()); }
    CStdGamePlayerProfile& GetProfile(int index) const { return *m_profiles.at(static_cast<size_t>(index)); }
    CStdGamePlayerProfile* GetCurrentProfile() const noexcept { return m_currentProfile; }
    // The profile must be one of the list's, or null.
    void SetCurrentProfile(CStdGamePlayerProfile* profile);

private:
    std::vector<std::unique_ptr<CStdGamePlayerProfile>> m_profiles;
    CStdGamePlayerProfile* m_currentProfile = nullptr;
    SaveNameHash m_saveNameHash = nullptr;
};

} // namespace Ostrel
