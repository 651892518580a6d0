/*
 * Picks a decoder by the first four bytes of a file and appends it to a chain. CreateSampleDecoder
 * tries the name directly when it ends in a known extension, then through the file system with
 * extensions added, and the first file that opens settles the choice. The file opened for probing
 * is a local; the decoder is given just the name and opens the file again in its own Open.
 */
#include <array>
#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SampleDecoderOGG.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleManager.h"

// How a sample's file name becomes a decoder: which file is opened and how its format is told.
namespace Ostrel::Sound {

namespace {

constexpr std::array<const char*, 2> SAMPLE_EXTENSIONS = {".ogg", ".wav"};
constexpr int FORMAT_MAGIC_BYTES = 4;

// Whether the first occurrence of the extension in the name is at its end (letter case counts).
bool HasExtension(const char* name, const char* extension)
{
    const char* found = std::strstr(name, extension);
    return found != nullptr && found + std::strlen(extension) == name + std::strlen(name);
}

} // namespace

// An unknown or too short file throws on through CreateSampleDecoder before AddDecoder is reached,
// so the chain stays as it was.
std::unique_ptr<CSampleDecoderBase> CSampleManager::ProbeSampleFormat(CAbstractFile& file)
{
    const int position = file.Tell();
    char magic[FORMAT_MAGIC_BYTES];
    const int read = file.Read(magic, FORMAT_MAGIC_BYTES);
    // Done before the checks, so the position is put back even when the probe throws.
    file.Seek(position, SEEK_ORIGIN_BEGIN);
    if (read < FORMAT_MAGIC_BYTES) {
        throw CException("ERROR: Can't Read Sample File Format Index");
    }
    if (std::memcmp(magic, "RIFF", FORMAT_MAGIC_BYTES) == 0) {
        return std::make_unique<CSampleDecoderWAV>();
    }
    if (std::memcmp(magic, "OggS", FORMAT_MAGIC_BYTES) == 0) {
        return std::make_unique<CSampleDecoderOGG>();
    }
    throw CException("ERROR: Can't determine Sample file format");
}

void CSampleManager::CreateSampleDecoder(CSampleDecoder& chain, const char* name)
{
    std::unique_ptr<CSampleDecoderBase> decoder;
    for (const char* extension : SAMPLE_EXTENSIONS) {
        CFile file;
        if (HasExtension(name, extension) && file.Open(name)) {
            decoder = ProbeSampleFormat(file);
            decoder->SetFileName(name);
            break;
        }
    }
    if (decoder == nullptr) {
        const CString baseName(name);
        // The order is a preference: "shot" is tried as shot.ogg, shot.wav and then shot. A
        // "shot.wav" that did not open above is tried as shot.wav.ogg, shot.wav.wav and shot.wav.
        // Each miss is logged, even when a later candidate opens.
        const std::array<CString, 3> candidates = {baseName + ".ogg", baseName + ".wav", baseName};
        for (const CString& candidate : candidates) {
            CFile file;
            if (CFileSystem::GetInstance().OpenFile(file, candidate)) {
                decoder = ProbeSampleFormat(file);
                decoder->SetFileName(candidate);
                break;
            }
            LogError("File::Open() : Unable to open file '%s'", candidate.c_str());
        }
    }
    // With no file found the chain still gets a decoder, and the miss is left to that decoder's
    // Open.
    if (decoder == nullptr) {
        decoder = std::make_unique<CSampleDecoderWAV>();
        decoder->SetFileName(name);
    }
    chain.AddDecoder(std::move(decoder));
}

} // namespace Ostrel::Sound
