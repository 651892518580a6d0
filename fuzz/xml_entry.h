/*
 * Reads the same bytes three times: once into a tree whose attributes are all queried, then twice
 * as a locale file, with activeLocaleOnly false and then true. Each read gets its own CMemoryFile,
 * so it starts at the first byte whatever the read before it consumed. A failed tree parse skips
 * only the attribute walk, and a CException from one locale read doesn't stop the next.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/XmlFile.h"

// Arbitrary bytes through the XML reader: the tree with every attribute getter, and the locale
// reader, which drives the parser through its own callbacks. Shared by the libFuzzer target and
// the test that replays its corpus.
namespace OstrelFuzz {

inline void ReadEveryAttribute(const Ostrel::CXMLNode& root)
{
    // An explicit list in place of recursion, so deeply nested input can't exhaust the call stack
    // in this walk. The pointers are borrowed from the tree, which the caller keeps alive.
    std::vector<const Ostrel::CXMLNode*> pending = {&root};
    while (!pending.empty()) {
        const Ostrel::CXMLNode* node = pending.back();
        pending.pop_back();
        const Ostrel::CXMLAttrList& attributes = node->GetAttributes();
        for (const Ostrel::CXMLAttr& attribute : attributes) {
            int first = 0;
            int second = 0;
            float low = 0.0f;
            float high = 0.0f;
            bool flag = false;
            attribute.ParseBool(flag);
            attribute.GetIntPair(first, second);
            attribute.GetFloatPair(low, high);
            attributes.TryGetInt(attribute.name, first);
            attributes.TryGetFloat(attribute.name, low);
            // The two getters have separate try blocks, so that text which fails as an integer is
            // still read as a float.
            try {
                attribute.GetIntValue();
            } catch (const Ostrel::CException&) {
            }
            try {
                attribute.GetFloatValue();
            } catch (const Ostrel::CException&) {
            }
        }
        node->FindChild(node->GetName(), nullptr);
        for (const auto& child : node->GetChildren()) {
            pending.push_back(child.get());
        }
    }
}

inline int RunXmlFuzzInput(const uint8_t* data, size_t size)
{
    // The length is passed on as an int, so a larger size would not survive the casts below.
    if (size > 0x7FFFFFFF) {
        return 0;
    }
    Ostrel::CMemoryFile treeFile(data, static_cast<int>(size));
    Ostrel::CXMLFile xml;
    if (xml.TryParse(treeFile)) {
        ReadEveryAttribute(*xml.GetRoot());
    }
    for (const bool activeLocaleOnly : {false, true}) {
        Ostrel::CMemoryFile localeFile(data, static_cast<int>(size));
        Ostrel::CLocaleManager locales;
        try {
            locales.ParseFile(localeFile, activeLocaleOnly);
            locales.GetString("HELLO");
            locales.KeepOnlyActiveLocale();
        } catch (const Ostrel::CException&) {
        }
    }
    return 0;
}

} // namespace OstrelFuzz
