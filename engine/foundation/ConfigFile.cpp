/*
 * Turns a configuration into a checksummed, scrambled byte image and back. Saving runs the
 * subclass's Serialize into a memory file, takes the checksum of the plain bytes, scrambles them,
 * appends the checksum and hands the image to ReplaceFileContents. Loading undoes this in reverse:
 * it restores the bytes, compares the checksum, and only then lets Serialize read the chunks. Both
 * directions share one Serialize, told apart by the archive's writing flag.
 */
#include "engine/foundation/ConfigFile.h"

#include <cstring>
#include <new>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

// Every bit of the plain image toggles one of these words, in turn; none is zero, so that any
// single flipped bit changes the checksum.
constexpr uint32_t kChecksumTable[14] = {
    0x8F3A61D5u, 0x2C47B90Eu, 0xD16E0F73u, 0x5B92C4A8u, 0x76E1382Bu, 0xA40DF65Cu, 0x19C7E2F1u,
    0xE25B7A94u, 0x3F08D16Du, 0xC8A3594Bu, 0x6D1FB027u, 0x917C4EE3u, 0x04B6ED8Au, 0xBE5923C6u,
};

// Starting state of the byte stream that Scramble restarts on each call. Stored files depend on
// these values, so changing one makes existing files unreadable.
constexpr uint8_t kScrambleOutputSeed = 0x5Du;
constexpr uint8_t kScrambleSumSeed = 0xA3u;
constexpr uint8_t kScrambleStepSeed = 0x37u;

constexpr size_t kChecksumSize = 4;

// Low byte first on any host, to match ReadLittleEndian32: 0x11223344 is appended as 44 33 22 11.
void AppendWord(std::vector<uint8_t>& image, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8) {
        image.push_back(static_cast<uint8_t>(word >> shift));
    }
}

} // namespace

// XORs together the table words of the set bits, lowest bit of each byte first. A single byte 0x05
// has bits 0 and 2 set and gives 0x8F3A61D5 ^ 0xD16E0F73 = 0x5E546EA6; no bytes give 0.
uint32_t CConfigFile::Checksum(const uint8_t* bytes, size_t length) noexcept
{
    uint32_t result = 0;
    size_t position = 0;
    for (size_t index = 0; index < length; ++index) {
        for (int bit = 0; bit < 8; ++bit) {
            if ((bytes[index] >> bit) & 1u) {
                result ^= kChecksumTable[position];
            }
            // Clear bits advance the position too, and it carries over between bytes: the second
            // byte starts at word 8.
            position = (position + 1) % 14;
        }
    }
    return result;
}

void CConfigFile::Scramble(uint8_t* bytes, size_t length) noexcept
{
    uint8_t output = kScrambleOutputSeed;
    uint8_t sum = kScrambleSumSeed;
    uint8_t step = kScrambleStepSeed;
    for (size_t index = 0; index < length; ++index) {
        // The state never depends on the data, which is why a second pass restores the bytes.
        // First round: sum 0xA3 + 0x37 = 0xDA, output 0xDA ^ 0x37 = 0xED, next step 0x11, all
        // modulo 256.
        sum = static_cast<uint8_t>(sum + step);
        output = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(sum + output));
        bytes[index] ^= output;
        step = static_cast<uint8_t>(step + sum);
    }
}

bool CConfigFile::ReadImage(const char* path, std::vector<uint8_t>& image)
{
    CStdioFile file;
    if (!file.Open(path, "rb")) {
        LogWriteLine("WARNING: Cannot open Config File '%s'", path);
        return false;
    }
    const int size = file.GetSize();
    // Checked before the resize, so the file's size cannot cause a huge allocation.
    if (size < MIN_FILE_SIZE || size > MAX_FILE_SIZE) {
        LogWriteLine("ConfigFile::Load() : Wrong file size '%s'", path);
        return false;
    }
    try {
        image.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        LogWriteLine("ConfigFile::Load() : Cannot allocate memory '%s'", path);
        return false;
    }
    if (file.Read(image.data(), size) != size) {
        LogWriteLine("ConfigFile::Load() : Error while reading file '%s'", path);
        return false;
    }
    return true;
}

bool CConfigFile::Load(const char* path)
{
    std::vector<uint8_t> image;
    if (!ReadImage(path, image) || !LoadConfigFile(image)) {
        return false;
    }
    // Cleared only here, after a complete load; LoadConfigFile leaves the flag alone.
    m_modified = false;
    return true;
}

bool CConfigFile::LoadConfigFile(std::span<uint8_t> image)
{
    if (image.size() < static_cast<size_t>(MIN_FILE_SIZE) || image.size() > static_cast<size_t>(MAX_FILE_SIZE)) {
        return false;
    }
    // The minimum size leaves at least 8 plain bytes, enough for magic and version.
    const size_t plainLength = image.size() - kChecksumSize;
    const uint32_t storedChecksum = ReadLittleEndian32(image.data() + plainLength);
    // Changes the caller's buffer, even when the load is then refused. Passing the same buffer
    // again would scramble it back and fail the checksum.
    Scramble(image.data(), plainLength);
    if (Checksum(image.data(), plainLength) != storedChecksum) {
        LogError("WARNING: LoadConfigFile(): Invalid CRC!");
        return false;
    }
    try {
        CMemoryFile memory(image.data(), static_cast<int>(plainLength));
        CArchive archive(memory, false);
        const uint32_t magic = archive.ReadUInt32();
        const uint32_t version = archive.ReadUInt32();
        // Serialize runs only once the magic matches and the version is not newer; an older file
        // passes its own version on, so the subclass can read the older layout.
        if (magic != m_magic || version > m_maximumVersion || !Serialize(archive, version)) {
            LogError("LoadConfigFile(): Config File Loading Error!");
            return false;
        }
    } catch (const CException& exception) {
        LogError("WARNING: Exception found while Loading Config File: %s", exception.What());
        return false;
    }
    return true;
}

bool CConfigFile::BuildImage(std::vector<uint8_t>& image)
{
    CMemoryFile memory;
    try {
        CArchive archive(memory, true);
        uint32_t header[2] = {m_magic, m_maximumVersion};
        archive.Write(header, sizeof(header));
        if (!Serialize(archive, m_maximumVersion)) {
            LogError("Save Config File FAILED");
            return false;
        }
    } catch (const CException& exception) {
        LogError("Exception while Saving Config File: %s", exception.What());
        return false;
    }
    const size_t plainLength = static_cast<size_t>(memory.GetSize());
    image.assign(memory.GetBuffer(), memory.GetBuffer() + plainLength);
    // Must come before Scramble, since loading compares against the restored bytes. The checksum
    // is appended afterwards and so stays unscrambled.
    const uint32_t checksum = Checksum(image.data(), plainLength);
    Scramble(image.data(), plainLength);
    AppendWord(image, checksum);
    return true;
}

bool CConfigFile::Save(const char* path, IFileReplaceSteps& steps)
{
    std::vector<uint8_t> image;
    if (!BuildImage(image)) {
        LogError("Save config Error : Cannot save file '%s'", path);
        return false;
    }
    switch (ReplaceFileContents(path, image.data(), image.size(), steps)) {
    case EReplaceResult::Replaced:
        // Every failure leaves the flag as it was, so unsaved changes still count as unsaved.
        m_modified = false;
        return true;
    case EReplaceResult::CannotCreate:
        LogError("Save config Error : Cannot open file '%s' for writing", path);
        return false;
    case EReplaceResult::CannotWrite:
        LogError("Save config Error : Cannot write file '%s'", path);
        return false;
    case EReplaceResult::CannotRename:
        LogError("Save config Error : Cannot replace file '%s'", path);
        return false;
    }
    return false;
}

} // namespace Ostrel
