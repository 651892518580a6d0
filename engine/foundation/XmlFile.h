#pragma once

#include <memory>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlNode.h"

// Every XML file of the program is read with Expat through CXMLFile, either into a tree of
// CXMLNode or, for readers that need no tree, into their own callbacks.
namespace Ostrel {

class CXMLFile {
public:
    // Receives the parser's events. An exception thrown by a callback stops the parse and leaves
    // ParseStream unchanged.
    class IXMLFileParserCallbacks {
    public:
        virtual ~IXMLFileParserCallbacks() = default;
        // `attributes` is name, value, name, value, ..., null.
        virtual void OnStartElement(const char* name, const char** attributes) = 0;
        virtual void OnEndElement(const char* name) = 0;
        // `text` is not terminated.
        virtual void OnCharacterData(const char* text, int length) = 0;
    };

    // Expat is fed blocks of this size, so that a file inside a pack archive is never read whole.
    static constexpr int BLOCK_SIZE = 0x10000;

    CXMLFile();
    ~CXMLFile();
    CXMLFile(const CXMLFile&) = delete;
    CXMLFile& operator=(const CXMLFile&) = delete;

    // Replaces the tree with the file's. Throws CException "XMLFile : Parse : FAILED : Can't parse
    // xml file" when the file is not well-formed or holds no element.
    void Parse(CAbstractFile& file);
    // The same without the exception; true only with a root.
    bool TryParse(CAbstractFile& file);

    // Feeds the rest of the file to Expat in blocks, calling `callbacks` for its events. True when
    // nothing is left to read or the document is well-formed; false on a parse error, when the
    // file stops delivering bytes before its size, or when the parser cannot be made.
    static bool ParseStream(CAbstractFile& file, IXMLFileParserCallbacks& callbacks);

    // The document element, or null before a successful parse.
    CXMLNode* GetRoot() const noexcept { return m_root.get(); }

private:
    class CXMLFileParserCallbacks;

    std::unique_ptr<CXMLNode> m_root;
};

} // namespace Ostrel
