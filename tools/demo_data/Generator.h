#pragma once

#include <cstdint>
#include <string>

#include "tools/demo_data/DataSet.h"

// Makes the whole demo data set: the data folder, the pack, the settings files beside the
// program, the test seeds and the manifest. Every file is read back through the engine's own
// readers before anything is written to the output folder.
namespace DemoData {

struct SGenerateOptions {
    // Receives data/, data.dat, data.en.dat, the Settings files and manifest.txt.
    std::string outputFolder;
    // The hand-written English strings.
    std::string stringsFile;
};

struct SGenerateSummary {
    size_t fileCount = 0;
    uint64_t dataBytes = 0;
    uint64_t packBytes = 0;
};

// Throws CGenerationError naming the file that is refused; the output folder then keeps what it
// held before.
SGenerateSummary Generate(const SGenerateOptions& options);

// The data set alone, in memory, checked before it is returned.
CDataSet MakeDataSet(const std::string& stringsFile);

// The English pack's files: the loading screen's pictures with the English tagline below the
// game's name, which the main pack's pictures leave out. The game mounts the pack after the main
// one, and its files win.
CDataSet MakeLanguageSet();

// The pack of the data set: index transform and byte substitution on.
CBytes MakePack(const CDataSet& set);

} // namespace DemoData
