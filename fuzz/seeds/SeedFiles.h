#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/BitmapIO.h"

// The seed corpora of every fuzz target, made by our own code: one writer per corpus folder of
// fuzz/corpus. The fuzzseeds program runs them; the tests replay what they wrote.
namespace FuzzSeeds {

using CBytes = std::vector<uint8_t>;
using CFolder = std::filesystem::path;

// Writes one seed (replacing the file); false when it cannot be written.
bool SaveSeed(const CFolder& folder, const std::string& name, const CBytes& bytes);
// Writes text seeds, each named; false when one cannot be written.
bool SaveTextSeeds(const CFolder& folder, std::span<const std::pair<const char*, const char*>> seeds);

struct SCorpus {
    // The folder below fuzz/corpus, the target's name without "_fuzz".
    const char* name;
    bool (*write)(const CFolder& folder);
};

// Every corpus.
std::span<const SCorpus> GetCorpora();
// Writes the named corpora (all of them when `names` is empty) below `root`, printing each folder;
// false when a name is unknown or a seed cannot be written.
bool WriteCorpora(const CFolder& root, std::span<const std::string> names = {});

// The writers, one per corpus.
bool WriteChunkSeeds(const CFolder& folder);
bool WritePackSeeds(const CFolder& folder);
bool WritePackOrderSeeds(const CFolder& folder);
bool WriteProfileSeeds(const CFolder& folder);
bool WriteProfileStoreSeeds(const CFolder& folder);
bool WriteXmlSeeds(const CFolder& folder);
bool WriteSettingsSeeds(const CFolder& folder);
bool WriteGameSettingsSeeds(const CFolder& folder);
bool WriteGameLocaleSeeds(const CFolder& folder);
bool WriteDefineFileSeeds(const CFolder& folder);
bool WriteScriptSeeds(const CFolder& folder);
bool WriteSaveGameSeeds(const CFolder& folder);
bool WriteInterierSaveSeeds(const CFolder& folder);
bool WriteLocaleFontsSeeds(const CFolder& folder);
bool WriteSoundBankSeeds(const CFolder& folder);
bool WriteSoundWavSeeds(const CFolder& folder);
bool WriteSoundOggSeeds(const CFolder& folder);
bool WriteSprSeeds(const CFolder& folder);
bool WritePfxSeeds(const CFolder& folder);
bool WritePlaceSeeds(const CFolder& folder);
bool WritePlaceFileSeeds(const CFolder& folder);
bool WriteSpriteLibrarySeeds(const CFolder& folder);
bool WriteSplineSeeds(const CFolder& folder);
bool WriteSceneSeeds(const CFolder& folder);
// The image fixtures of one format.
bool WriteImageSeeds(const CFolder& folder, Ostrel::EImageFileFormat format);

} // namespace FuzzSeeds
