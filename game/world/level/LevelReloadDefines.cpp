// Reading the define file again while a game runs (the debug keys' F9): the state the game changed
// while playing is carried over the reload in a memory file.

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"

namespace {

void SerializeKeptState(Ostrel::CArchive& archive, CKXShop* shop)
{
    // The purchases and the prices the script set live in the catalogue the reload replaces.
    if (shop != nullptr) {
        shop->Serialize(archive);
    }
    SerializeReceiptsState(archive, GetFoodTables());
    CDef::SerializeDefines(archive);
}

} // namespace

void CKXLevel::ReloadDefines()
{
    Ostrel::CMemoryFile kept;
    {
        Ostrel::CArchive archive(kept, true);
        SerializeKeptState(archive, GetShop());
    }
    try {
        SDefineFileOptions options;
        options.sprites = m_data;
        OpenDefineFile(options);
    } catch (const Ostrel::CException& error) {
        // The file is put in force only once it has loaded completely: the tables in force are
        // still the game's own, so there is nothing to read back.
        Ostrel::LogError("ReloadDefines: the define file was refused, the game goes on with the tables it had: %s",
                         error.GetMessage().c_str());
        return;
    }
    kept.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive archive(kept, false);
    SerializeKeptState(archive, GetShop());
    if (m_data != nullptr) {
        ResolveFoodTableSprites(*m_data);
    }
}
