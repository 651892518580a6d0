#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoArt.h"

// The locale file: the hand-written English strings and the generated fonts' records.
namespace DemoData {

using CStringTable = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kLanguage = "EN";

// Reads a strings file (<strings><string id="..">text</string>...</strings>) through the
// engine's XML reader; `fileName` names it in errors. Duplicate or missing ids are refused.
CStringTable ReadStringTable(const CBytes& bytes, const std::string& fileName);

// "xml/locale.xml" in the locale reader's schema, language EN active.
std::string MakeLocaleXml(const CStringTable& strings, const std::vector<SFontRecord>& fonts);

} // namespace DemoData
