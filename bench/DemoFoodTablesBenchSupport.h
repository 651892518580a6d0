#pragma once

// The demo data set's defines, food table and receipts put in force for a benchmark, read from the
// in-memory "xml/global.xml" with the game's own table readers, every receipt learned.

#include <string>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "tools/demo_data/DemoGlobalXml.h"

namespace OstrelBench {

inline void LoadDemoFoodTables()
{
    const std::string text = DemoData::MakeGlobalXml();
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    Ostrel::CXMLFile document;
    document.Parse(file);
    CDef::ReadDefinesFromXML(*document.GetRoot(), CDef::GetTable());
    CFoodTables& tables = GetFoodTables();
    LoadFoodItems(*document.GetRoot(), tables);
    LoadReceipts(*document.GetRoot(), tables, nullptr);
    InitCarrySprites(tables);
    for (const auto& receipt : tables.receipts.InOrder()) {
        receipt->visible = true;
    }
}

} // namespace OstrelBench
