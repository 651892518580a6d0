#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/place/PlaceEmitterLibrary.h"
#include "engine/sdk/spr/SpriteLibDoc.h"

// Stand-ins for the libraries a place document stores inside its file, until the real sprite and
// emitter libraries exist: they read and write the libraries' chunks with the layout those use.
namespace PlaceTool {

// Library sprites are opaque handles here: a name and the id they are stored under.
struct SStandInSprite {
    uint32_t id = 0;
    std::string file;
    std::string name;
};

class CStandInSpriteLibrary : public SprSDK::ISprSpriteLibrary {
public:
    void Serialize(Ostrel::CArchive& archive) override;
    uint32_t GetSpriteId(const SprSDK::CSprSprite* sprite) const override;
    void SetDocument(SprSDK::CSpriteLibDoc* document) override { m_document = document; }

    // Adds a sprite stored under the id; it becomes a sprite of the document's id map.
    SprSDK::CSprSprite* AddSprite(const char* file, const char* name, uint32_t id);
    SprSDK::CSprSprite* FindSprite(const char* name) const;
    const SStandInSprite* Describe(const SprSDK::CSprSprite* sprite) const;
    int GetSpriteCount() const noexcept { return static_cast<int>(m_sprites.size()); }

private:
    std::vector<std::unique_ptr<SStandInSprite>> m_sprites;
    SprSDK::CSpriteLibDoc* m_document = nullptr;
};

// An emitter library without particle files: the 36-byte chunk, and references with id 0 only.
class CStandInEmitterLibrary : public PlaceSDK::IPlaceEmitterLibrary {
public:
    void Serialize(Ostrel::CArchive& archive) override;
    void WriteEmitterRef(Ostrel::CArchive& archive, const PlaceSDK::CGlintEmitter* emitter) override;
    PlaceSDK::CGlintEmitter* ReadEmitterRef(Ostrel::CArchive& archive) override;
    void SetDocument(PlaceSDK::CPlaceDoc* /*document*/) override {}
};

} // namespace PlaceTool
