#pragma once

#include <optional>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/sound/SampleDecoderBase.h"

// The common part of the decoders that read a file: the file on disk (or in a pack archive), and
// the copy in memory that streamed samples read from instead. The file in use is the active file.
namespace Ostrel::Sound {

class CSampleFileDecoderBase : public CSampleDecoderBase {
public:
    // Opens the disk file by the decoder's file name.
    bool Open() override;
    // Frees the memory copy when in memory, else closes the disk file.
    void Close() override;

    bool IsInMemory() const noexcept { return m_inMemory; }
    // Reads the whole disk file into memory and goes on reading there, at the same place. Throws
    // CException "CopyFileToMemory() : FAILED : Unable to read sample file from disk to memory"
    // when the file cannot be read whole; the decoder then has neither file.
    void CopyFileToMemory();

protected:
    CAbstractFile& GetActiveFile();

private:
    void FreeMemoryCopy();

    CFile m_diskFile;
    std::vector<uint8_t> m_memoryBlock;
    std::optional<CMemoryFile> m_memoryFile;
    bool m_inMemory = false;
};

} // namespace Ostrel::Sound
