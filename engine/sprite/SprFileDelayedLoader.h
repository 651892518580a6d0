#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/sprite/SprFileManager.h"

namespace Ostrel::Graphics {

// Decodes the images and makes the textures of the loaded sprite files one bitmap per item, inside
// the loading screen's loop, bringing every bitmap entry to the state it wants.
class CSprFileDelayedLoader : public IDelayedLoader {
public:
    explicit CSprFileDelayedLoader(CSprFileManager& manager) : m_manager(&manager) {}

    void Prepare() override;
    void Finish() override;
    int GetCount() override { return static_cast<int>(m_items.size()); }
    // Throws CException "Unable to open .spr file '%s'" or the decoder's exception; the open file
    // is closed then.
    void LoadItem(int index) override;

    bool HasOpenFile() const noexcept { return m_openFile != nullptr; }

private:
    struct SWorkItem {
        ref_ptr<SprFile::CSprFile> file;
        int32_t entry = 0;
        bool loadPixels = false;
        bool createTexture = false;
    };

    void LoadItemPixels(const SWorkItem& item);
    void CloseFile();

    ref_ptr<CSprFileManager> m_manager;
    CFile m_file;
    ref_ptr<SprFile::CSprFile> m_openFile;
    std::vector<SWorkItem> m_items;
};

} // namespace Ostrel::Graphics
