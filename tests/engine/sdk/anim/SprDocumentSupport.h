#pragma once

// Documents read from bytes, for the tests of the `.spr` reader.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/anim/SprDocument.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace SprTest {

using SprTool::CBytes;

// Reads a document from bytes; the reader's exception passes on.
inline std::unique_ptr<AnimSDK::CSprFile> LoadDocument(const CBytes& bytes)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    auto document = std::make_unique<AnimSDK::CSprFile>("test.spr");
    document->Load(archive);
    return document;
}

// The message of the CException that reading the bytes throws, or "" when none is thrown.
inline std::string LoadError(const CBytes& bytes)
{
    try {
        LoadDocument(bytes);
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return std::string();
}

} // namespace SprTest
