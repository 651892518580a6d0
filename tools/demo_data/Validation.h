#pragma once

#include <string>

#include "tools/demo_data/DataSet.h"

// Reads a written data set back through the engine's own readers. Each check throws
// CGenerationError naming the file it refuses.
namespace DemoData {

// Serves a folder in folder mode while it lives and puts the file system back after. Throws
// CGenerationError when the engine cannot take the folder's path.
class CFolderScope {
public:
    explicit CFolderScope(const std::string& folder);
    ~CFolderScope();
    CFolderScope(const CFolderScope&) = delete;
    CFolderScope& operator=(const CFolderScope&) = delete;

private:
    bool m_folderMode = false;
    std::string m_root;
};

// `folder` holds exactly the files of `set`; it is served by the engine's file system in folder
// mode while the checks run.
void ValidateDataFolder(const std::string& folder, const CDataSet& set);

// Every file of the set comes out of the pack at `packPath` byte for byte.
void ValidatePack(const std::string& packPath, const CDataSet& set);

} // namespace DemoData
