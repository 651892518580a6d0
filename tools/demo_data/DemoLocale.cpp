/*
 * Turns a strings file into an ordered table and writes that table, with the font records, as the
 * locale XML. ReadStringTable refuses malformed input by throwing, so MakeLocaleXml can write its
 * entries without checking them again.
 */
#include "tools/demo_data/DemoLocale.h"

#include <set>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"

namespace DemoData {

namespace {

// One char stands for the symbol, which suits ASCII under the file's UTF-8 declaration. Escaping
// matters for glyphs such as '<' or '&', which would otherwise break the attribute.
std::string SymbolText(char16_t symbol)
{
    return EscapeXml(std::string(1, static_cast<char>(symbol)));
}

} // namespace

CStringTable ReadStringTable(const CBytes& bytes, const std::string& fileName)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CXMLFile document;
    if (!document.TryParse(file) || document.GetRoot() == nullptr) {
        throw CGenerationError(fileName, "is not well-formed XML");
    }
    const Ostrel::CXMLNode& root = *document.GetRoot();
    if (root.GetName().View() != "strings") {
        throw CGenerationError(fileName, "root element is not 'strings'");
    }
    CStringTable table;
    // Kept beside the table because the table is a vector: it preserves the file's order but does
    // not notice duplicates.
    std::set<std::string> ids;
    for (const auto& child : root.GetChildren()) {
        if (child->GetName().View() != "string") {
            throw CGenerationError(fileName, std::string("unknown element '") + child->GetName().c_str() + "'");
        }
        const int index = child->GetAttributes().FindIndex("id");
        // A missing attribute and an empty one both become an empty id and are refused together
        // below.
        const std::string id = index >= 0 ? child->GetAttributes()[static_cast<size_t>(index)].value.c_str() : "";
        if (id.empty()) {
            throw CGenerationError(fileName, "a string without an id");
        }
        if (!ids.insert(id).second) {
            throw CGenerationError(fileName, "string '" + id + "' is given twice");
        }
        // An element without text is accepted here; checks for required texts are left to callers.
        table.emplace_back(id, child->GetText().c_str());
    }
    return table;
}

std::string MakeLocaleXml(const CStringTable& strings, const std::vector<SFontRecord>& fonts)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += "<locales active=\"" + std::string(kLanguage) + "\">\n";
    xml += "  <locale lang=\"" + std::string(kLanguage) + "\">\n    <strings>\n";
    for (const auto& [id, text] : strings) {
        // Ids and texts are escaped again because the XML reader has already resolved their
        // entities: a text read as "A & B" must be written with the ampersand escaped.
        xml += "      <string id=\"" + EscapeXml(id) + "\">" + EscapeXml(text) + "</string>\n";
    }
    xml += "    </strings>\n    <fonts>\n";
    for (const SFontRecord& font : fonts) {
        // No height: the line height is the glyph frames' common height.
        xml += "      <font id=\"" + font.id + "\" sprite=\"" + font.id + "\" ascent=\"" + std::to_string(font.ascent) +
               "\">\n";
        for (const SGlyphRecord& glyph : font.glyphs) {
            xml += "        <char symbol=\"" + SymbolText(glyph.symbol) + "\"";
            // The attribute is left out for a zero offset, while horz_advance is written for every
            // glyph.
            if (glyph.offsetX != 0) {
                xml += " bitmap_offset_x=\"" + std::to_string(glyph.offsetX) + "\"";
            }
            xml += " horz_advance=\"" + std::to_string(glyph.advance) + "\"/>\n";
        }
        xml += "      </font>\n";
    }
    xml += "    </fonts>\n  </locale>\n</locales>\n";
    return xml;
}

} // namespace DemoData
