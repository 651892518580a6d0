#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleDecoderBase.h"
#include "engine/sound/testing/SoundTestFiles.h"

// Helpers shared by the sound tests.
namespace OstrelSoundTest {

using Ostrel::Sound::Testing::Bytes;

// Sends the engine log to a file while it lives.
class CLogCapture {
public:
    explicit CLogCapture(const std::filesystem::path& folder) : m_path(folder / "capture.log")
    {
        Ostrel::CLog::GetInstance()->SetLevel(Ostrel::CLog::kDefaultLevel);
        Ostrel::CLog::GetInstance()->Open(m_path.c_str(), true, false);
    }
    ~CLogCapture() { Ostrel::CLog::GetInstance()->Open(nullptr, false, false); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::string Text() const
    {
        const Bytes bytes = Ostrel::Sound::Testing::ReadFile(m_path);
        return {bytes.begin(), bytes.end()};
    }
    int Count(const std::string& text) const
    {
        const std::string log = Text();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

private:
    std::filesystem::path m_path;
};

// Reads a decoder to its end in pieces of `pieceBytes`.
inline Bytes ReadToEnd(Ostrel::Sound::CSampleDecoderBase& decoder, unsigned pieceBytes = 4096)
{
    Bytes all;
    std::vector<uint8_t> piece(pieceBytes);
    for (int read = decoder.Read(piece.data(), pieceBytes); read > 0; read = decoder.Read(piece.data(), pieceBytes)) {
        all.insert(all.end(), piece.begin(), piece.begin() + read);
    }
    return all;
}

inline std::vector<int16_t> ToSamples16(const std::vector<char>& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<uint8_t>(bytes[2 * i]);
        const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<int16_t>(low | (high << 8));
    }
    return samples;
}

inline std::vector<int16_t> ToSamples16(const Bytes& bytes)
{
    return ToSamples16(std::vector<char>(bytes.begin(), bytes.end()));
}

} // namespace OstrelSoundTest
