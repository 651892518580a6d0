#include "engine/foundation/ProfileStore.h"

#include <filesystem>
#include <system_error>

#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

bool Exists(const CString& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path.c_str()), error);
}

CString SetAsideName(const CString& path, int attempt)
{
    return attempt == 1 ? path + ".bad" : path + FormatString(".bad%d", attempt);
}

} // namespace

bool CProfileStore::Load(CConfigFile& config)
{
    m_mainRefused = false;
    m_backupRefused = false;
    const CString backupPath = GetBackupPath();
    if (config.Load(m_path)) {
        LogMessage("Profiles loaded from '%s'", m_path.c_str());
        return true;
    }
    // A main file that is not loaded is kept aside before the next save writes over it, also
    // when the backup loads.
    m_mainRefused = Exists(m_path);
    if (config.Load(backupPath)) {
        LogError("WARNING: '%s' could not be loaded; the profiles are loaded from '%s'", m_path.c_str(),
                 backupPath.c_str());
        return true;
    }
    m_backupRefused = Exists(backupPath);
    if (m_mainRefused || m_backupRefused) {
        LogError("WARNING: Neither '%s' nor '%s' could be loaded; defaults are used and the files "
                 "are kept aside before the next save",
                 m_path.c_str(), backupPath.c_str());
    }
    return false;
}

bool CProfileStore::Save(CConfigFile& config)
{
    if (!SetRefusedFilesAside()) {
        return false;
    }
    const bool backupSaved = config.Save(GetBackupPath(), *m_steps);
    const bool mainSaved = config.Save(m_path, *m_steps);
    return backupSaved && mainSaved;
}

bool CProfileStore::SetRefusedFilesAside()
{
    if (m_mainRefused) {
        if (!SetAside(m_path)) {
            return false;
        }
        m_mainRefused = false;
    }
    if (m_backupRefused) {
        if (!SetAside(GetBackupPath())) {
            return false;
        }
        m_backupRefused = false;
    }
    return true;
}

bool CProfileStore::SetAside(const CString& path)
{
    if (!Exists(path)) {
        return true;
    }
    for (int attempt = 1; attempt <= MAX_SET_ASIDE_NAMES; ++attempt) {
        const CString asideName = SetAsideName(path, attempt);
        if (Exists(asideName)) {
            continue;
        }
        if (!m_steps->Rename(path, asideName)) {
            break;
        }
        m_steps->FlushFolder(path);
        LogError("WARNING: The unreadable file '%s' is kept as '%s'", path.c_str(), asideName.c_str());
        return true;
    }
    LogError("Save config Error : Cannot keep the unreadable file '%s' aside; nothing is saved",
             path.c_str());
    return false;
}

} // namespace Ostrel
