/*
 * Turns the gap between what each bitmap entry has and what it wants into a list of small work
 * items, which LoadItem then carries out by index. Prepare must fill the list first, and Finish
 * drops it together with the file references it holds.
 */
#include "engine/sprite/SprFileDelayedLoader.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics {

void CSprFileDelayedLoader::Prepare()
{
    for (int i = 0; i < m_manager->GetCount(); ++i) {
        const ref_ptr<SprFile::CSprFile> file = m_manager->GetObjectAt(i);
        if (!file) {
            continue;
        }
        for (int j = 0; j < file->GetBitmapEntryCount(); ++j) {
            const SprFile::CBitmapEntry& entry = file->GetBitmapEntry(j);
            const bool texture = entry.HasLiveTexture();
            const bool pixels = entry.HasPixels();
            const bool wanted = entry.WantsTexture();
            // A new entry that wants a texture yields two items, pixels first because the texture
            // is made from them; one that already has pixels yields only the second. A bound entry
            // with unwanted pixels also gets a load item, since LoadPixels then just clears them.
            if ((!texture && !pixels && wanted) || (pixels && !wanted)) {
                m_items.push_back({file, j, true, false});
            }
            if ((!texture && wanted) || (texture && !wanted)) {
                m_items.push_back({file, j, false, true});
            }
        }
    }
}

void CSprFileDelayedLoader::Finish()
{
    m_items.clear();
    CloseFile();
}

void CSprFileDelayedLoader::CloseFile()
{
    m_file.Close();
    m_openFile.reset();
}

void CSprFileDelayedLoader::LoadItemPixels(const SWorkItem& item)
{
    // Prepare lists items file by file, so the file stays open across neighbouring items and is
    // reopened only when the file changes.
    if (m_openFile != item.file) {
        CloseFile();
        if (!m_file.Open(item.file->GetOpenName().c_str())) {
            ThrowException("Unable to open .spr file '%s'", item.file->GetOpenName().c_str());
        }
        m_openFile = item.file;
    }
    SprFile::CBitmapEntry& entry = item.file->GetBitmapEntry(item.entry);
    CArchive archive(m_file, false);
    if (entry.IsBound()) {
        entry.LoadPixels(archive);
    } else {
        entry.FillBlack();
    }
}

void CSprFileDelayedLoader::LoadItem(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    const SWorkItem& item = m_items[static_cast<size_t>(index)];
    try {
        if (item.loadPixels) {
            LoadItemPixels(item);
        }
        if (item.createTexture) {
            item.file->GetBitmapEntry(item.entry).CreateTexture();
        }
    } catch (...) {
        // The loading loop passes the exception on without finishing its loaders.
        CloseFile();
        throw;
    }
}

} // namespace Ostrel::Graphics
