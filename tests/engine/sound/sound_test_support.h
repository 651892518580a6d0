/*
 * Turns decoder output into values a test can compare: one helper drains a decoder from its
 * current position, and the others join bytes into signed 16-bit samples.
 */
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
#include "tests/support/LogCapture.h"

// Helpers shared by the sound tests.
namespace OstrelSoundTest {

using Ostrel::Sound::Testing::Bytes;

using OstrelTest::CLogCapture;

// Reads a decoder to its end in pieces of `pieceBytes`.
inline Bytes ReadToEnd(Ostrel::Sound::CSampleDecoderBase& decoder, unsigned pieceBytes = 4096)
{
    Bytes all;
    std::vector<uint8_t> piece(pieceBytes);
    // A result of 0 or below ends the loop, so an error looks like the end of the data.
    for (int read = decoder.Read(piece.data(), pieceBytes); read > 0; read = decoder.Read(piece.data(), pieceBytes)) {
        all.insert(all.end(), piece.begin(), piece.begin() + read);
    }
    return all;
}

inline std::vector<int16_t> ToSamples16(const std::vector<char>& bytes)
{
    // Low byte first; an odd last byte is dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Without the unsigned cast a byte of 0x80 or more could sign-extend and spoil the high
        // half.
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
