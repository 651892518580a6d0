#pragma once

#include <filesystem>
#include <string>

namespace OstrelTest {

// Serves the engine's file system from a folder (folder mode) while it lives, then puts back the
// mode and root it found.
class CFileSystemRoot {
public:
    explicit CFileSystemRoot(const std::filesystem::path& folder);
    ~CFileSystemRoot();
    CFileSystemRoot(const CFileSystemRoot&) = delete;
    CFileSystemRoot& operator=(const CFileSystemRoot&) = delete;

    // False when the file system refused the folder.
    bool IsSet() const { return m_set; }

private:
    bool m_oldFolderMode;
    std::string m_oldRoot;
    bool m_set;
};

} // namespace OstrelTest
