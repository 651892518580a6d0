#pragma once

#include <string>

#include "tools/demo_data/DataSet.h"

// Reads a written data set back through the engine's own readers. Each check throws
// CGenerationError naming the file it refuses.
namespace DemoData {

// `folder` holds exactly the files of `set`; it is served by the engine's file system in folder
// mode while the checks run.
void ValidateDataFolder(const std::string& folder, const CDataSet& set);

// Every file of the set comes out of the pack at `packPath` byte for byte.
void ValidatePack(const std::string& packPath, const CDataSet& set);

} // namespace DemoData
