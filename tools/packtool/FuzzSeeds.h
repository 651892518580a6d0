#pragma once

#include <string>

namespace PackTool {

// Writes the seed corpora of the pack and chunk fuzz targets (small files, a few per reader).
int WriteFuzzSeeds(const std::string& packFolder, const std::string& chunkFolder);

} // namespace PackTool
