/*
 * Gives file decoders one byte source that can move from disk to memory in the middle of a stream;
 * m_inMemory decides which file GetActiveFile hands out and which one Close releases.
 */
#include "engine/sound/SampleFileDecoderBase.h"

#include <algorithm>

#include "engine/foundation/Exception.h"

namespace Ostrel::Sound {

bool CSampleFileDecoderBase::Open()
{
    return m_diskFile.Open(GetFileName());
}

void CSampleFileDecoderBase::Close()
{
    if (m_inMemory) {
        FreeMemoryCopy();
    } else {
        m_diskFile.Close();
    }
}

CAbstractFile& CSampleFileDecoderBase::GetActiveFile()
{
    if (m_inMemory) {
        return *m_memoryFile;
    }
    return m_diskFile;
}

void CSampleFileDecoderBase::FreeMemoryCopy()
{
    // The memory file was built over the block's data, so it goes first.
    m_memoryFile.reset();
    m_memoryBlock.clear();
    // Clearing alone would keep the block's capacity allocated.
    m_memoryBlock.shrink_to_fit();
    m_inMemory = false;
}

void CSampleFileDecoderBase::CopyFileToMemory()
{
    // Taken before the rewind below, so that reading resumes at the same byte in the copy.
    const int position = m_diskFile.Tell();
    const int size = m_diskFile.GetSize();
    if (size > 0 && static_cast<size_t>(size) >= m_memoryBlock.capacity()) {
        m_memoryBlock.reserve(static_cast<size_t>(size));
    }
    m_memoryBlock.resize(static_cast<size_t>(std::max(size, 0)));
    m_diskFile.Seek(0, SEEK_ORIGIN_BEGIN);
    const int read = size > 0 ? m_diskFile.Read(m_memoryBlock.data(), size) : 0;
    m_diskFile.Close();
    if (size < 0 || read != size) {
        FreeMemoryCopy();
        throw CException("CopyFileToMemory() : FAILED : Unable to read sample file from disk to memory");
    }
    m_memoryFile.emplace(m_memoryBlock.data(), size);
    m_memoryFile->Seek(position, SEEK_ORIGIN_BEGIN);
    // Set last, because GetActiveFile dereferences m_memoryFile once this is true.
    m_inMemory = true;
}

} // namespace Ostrel::Sound
