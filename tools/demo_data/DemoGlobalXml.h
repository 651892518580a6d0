#pragma once

#include <string>

// "xml/global.xml", the game's define file: every define with a playable value, the customer
// types, the skill curves, and the food and receipt sections.
namespace DemoData {

std::string MakeGlobalXml();

// Reads "xml/global.xml" of the data root back through the game's own define-file loader (which
// also checks "xml/sounds.xml") and checks that every define got its value. Throws
// CGenerationError naming the file.
void CheckGlobalXml();

} // namespace DemoData
