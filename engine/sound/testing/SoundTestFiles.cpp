#include "engine/sound/testing/SoundTestFiles.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include "engine/foundation/File.h"

namespace Ostrel::Sound::Testing {

std::vector<int16_t> MakeSine(int channels, unsigned rate, unsigned frames, double hertz, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(size_t{frames} * channels);
    for (unsigned frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double phase = 2.0 * std::numbers::pi * hertz * frame / rate + channel * std::numbers::pi / 2.0;
            samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(phase))));
        }
    }
    return samples;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

CTempDataFolder::CTempDataFolder(const std::string& prefix)
    : m_previousFolderMode(CFileSystem::GetInstance().IsFolderMode())
    , m_previousRoot(CFileSystem::GetInstance().GetRootFolder())
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = pattern;
    CFileSystem::GetInstance().SetFolderMode(true);
    CFileSystem::GetInstance().SetRootFolder(m_path.c_str());
}

CTempDataFolder::~CTempDataFolder()
{
    CFileSystem::GetInstance().SetFolderMode(m_previousFolderMode);
    CFileSystem::GetInstance().SetRootFolder(m_previousRoot);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void CTempDataFolder::Write(const std::string& name, const Bytes& bytes) const
{
    WriteFile(m_path / name, bytes);
}

} // namespace Ostrel::Sound::Testing
