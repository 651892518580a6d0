#pragma once

#include "engine/foundation/File.h"

namespace OstrelTest {

// Any stream that is not a memory file: an archive reaches it through its virtual calls, which
// makes it the reference for what an archive copies and substitutes in place on a memory file.
class CForwardingFile : public Ostrel::CAbstractFile {
public:
    explicit CForwardingFile(Ostrel::CAbstractFile& inner) : m_inner(inner) {}
    int Read(void* buffer, int count) override { return m_inner.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_inner.Write(buffer, count); }
    int Seek(int offset, int origin) override { return m_inner.Seek(offset, origin); }
    int Tell() override { return m_inner.Tell(); }
    int GetSize() override { return m_inner.GetSize(); }

private:
    Ostrel::CAbstractFile& m_inner;
};

} // namespace OstrelTest
