#include "tests/support/FileSystemRoot.h"

#include "engine/foundation/File.h"

namespace OstrelTest {

CFileSystemRoot::CFileSystemRoot(const std::filesystem::path& folder)
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    m_oldFolderMode = fileSystem.IsFolderMode();
    m_oldRoot = fileSystem.GetRootFolder().c_str();
    fileSystem.SetFolderMode(true);
    m_set = fileSystem.SetRootFolder(folder.string().c_str());
}

CFileSystemRoot::~CFileSystemRoot()
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    fileSystem.SetFolderMode(m_oldFolderMode);
    fileSystem.SetRootFolder(m_oldRoot.c_str());
}

} // namespace OstrelTest
