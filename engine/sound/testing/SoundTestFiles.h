#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/String.h"
#include "engine/sound/writers/SoundFileWriters.h"

// Sound files for the sound tests, the fuzz corpora and the benchmarks: test tones, the file
// writers under their testing names, and data folders of their own.
namespace Ostrel::Sound::Testing {

using Writers::Bytes;
using Writers::CWaveWriter;
using Writers::EncodeImaAdpcm;
using Writers::EncodeOggVorbis;
using Writers::ImaSamplesPerBlock;
using Writers::MakeImaAdpcmWave;
using Writers::MakePcmWave;
using Writers::PackSamples16;
using Writers::SWaveFormat;

// Interleaved signed 16-bit frames of a sine tone; the right channel is a quarter period ahead.
std::vector<int16_t> MakeSine(int channels, unsigned rate, unsigned frames, double hertz, double amplitude = 12000.0);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// A folder of its own that the engine's file system reads as its data folder (folder mode) while
// this object lives; the previous mode and root come back and the folder goes afterwards.
class CTempDataFolder {
public:
    explicit CTempDataFolder(const std::string& prefix);
    ~CTempDataFolder();
    CTempDataFolder(const CTempDataFolder&) = delete;
    CTempDataFolder& operator=(const CTempDataFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return m_path; }
    // Writes a file under the folder (sub-folders made as needed).
    void Write(const std::string& name, const Bytes& bytes) const;

private:
    std::filesystem::path m_path;
    bool m_previousFolderMode;
    CString m_previousRoot;
};

} // namespace Ostrel::Sound::Testing
