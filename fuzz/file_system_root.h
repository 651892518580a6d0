#pragma once

#include <string>

#include "engine/foundation/File.h"
#include "fuzz/memory_path.h"

// Serves bytes held in memory through the engine's file system, for readers that open their
// files by name: for one input the root is the folder of the bytes' path and the name is the rest.
// The root and the folder mode are given back afterwards.
namespace OstrelFuzz {

class CFuzzFileSystemRoot {
public:
    explicit CFuzzFileSystemRoot(const CMemoryPath& bytes)
    {
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        m_folderMode = fileSystem.IsFolderMode();
        m_root = fileSystem.GetRootFolder().c_str();
        const std::string& path = bytes.GetPath();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            return;
        }
        m_name = path.substr(slash + 1);
        fileSystem.SetFolderMode(true);
        m_ready = fileSystem.SetRootFolder(path.substr(0, slash).c_str());
    }
    ~CFuzzFileSystemRoot()
    {
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(m_folderMode);
        fileSystem.SetRootFolder(m_root.c_str());
    }
    CFuzzFileSystemRoot(const CFuzzFileSystemRoot&) = delete;
    CFuzzFileSystemRoot& operator=(const CFuzzFileSystemRoot&) = delete;

    bool IsReady() const noexcept { return m_ready; }
    // The name of the bytes below the root.
    const std::string& GetName() const noexcept { return m_name; }

private:
    bool m_folderMode = false;
    std::string m_root;
    std::string m_name;
    bool m_ready = false;
};

} // namespace OstrelFuzz
