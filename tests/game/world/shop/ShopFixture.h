/*
 * Builds a define document around the pages a test gives and reads such a document into a
 * catalogue.
 */
#pragma once

#include <string>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/shop/KXShop.h"

namespace ShopTest {

// Loads a define document's text ("<global>...</global>") into the catalogue.
inline void Load(CShopPagesStaticDataMap& catalogue, const std::string& xml)
{
    Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
    Ostrel::CXMLFile document;
    document.Parse(file);
    // Loading starts at the document element, so the text needs its global element around
    // SHOP_ITEMS.
    catalogue.LoadShopItems(*document.GetRoot());
}

inline std::string Catalogue(const std::string& pages)
{
    return "<global><SHOP_ITEMS>" + pages + "</SHOP_ITEMS></global>";
}

} // namespace ShopTest
