#pragma once

#include "engine/foundation/ConfigFile.h"
#include "engine/foundation/ConfigFileReplace.h"
#include "engine/foundation/String.h"

// Where the configuration and the player profiles live on disk: the file and its ".bak" copy,
// both written with the same image on every save. Profiles are never lost: a save replaces each
// file only once the new contents are complete on the disk, and files that could not be loaded
// are kept aside before anything is written over them.
namespace Ostrel {

class CProfileStore {
public:
    // How many set-aside names ("<file>.bad", "<file>.bad2", ...) are tried before a save gives up.
    static constexpr int MAX_SET_ASIDE_NAMES = 100;

    explicit CProfileStore(const CString& path, IFileReplaceSteps& steps = GetDiskReplaceSteps())
        : m_path(path), m_steps(&steps)
    {
    }

    // Loads the file, else its ".bak", and logs which one was loaded. False when neither loads:
    // the caller then starts from a fresh configuration. The files that exist but were refused
    // are set aside by the next Save, the main file also when the backup loaded.
    bool Load(CConfigFile& config);
    // Writes ".bak", then the file, each through a temporary file. Refused files are first moved
    // to the first free "<file>.bad" name; when that fails nothing is written. Failures are logged.
    bool Save(CConfigFile& config);

    const CString& GetPath() const noexcept { return m_path; }
    CString GetBackupPath() const { return m_path + ".bak"; }

private:
    bool SetRefusedFilesAside();
    bool SetAside(const CString& path);

    CString m_path;
    IFileReplaceSteps* m_steps;
    bool m_mainRefused = false;
    bool m_backupRefused = false;
};

} // namespace Ostrel
