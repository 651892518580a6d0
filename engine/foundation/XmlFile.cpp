/*
 * Drives Expat over a file in blocks and passes its events to a callback object. Streaming readers
 * supply their own callbacks, while the tree reader uses a builder that keeps a stack of open
 * elements and adds each new node under the topmost. Both go through the same run object, which
 * owns the parser for one document. An exception from a callback is parked in the run, the parser
 * is stopped, and the exception continues once Expat has returned. A failed tree parse leaves no
 * partial tree behind.
 */
#include "engine/foundation/XmlFile.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <expat.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

// One run of Expat over a file. Exceptions of the callbacks must not unwind through the C parser:
// the handlers catch them, stop the parser and the run rethrows them once Expat has returned.
class CExpatRun {
public:
    explicit CExpatRun(CXMLFile::IXMLFileParserCallbacks& callbacks) : m_callbacks(callbacks)
    {
        // A null encoding lets Expat determine it from the document itself.
        m_parser = XML_ParserCreate(nullptr);
        if (m_parser != nullptr) {
            XML_SetElementHandler(m_parser, &CExpatRun::StartElement, &CExpatRun::EndElement);
            XML_SetCharacterDataHandler(m_parser, &CExpatRun::CharacterData);
            // The static handlers get this pointer back as their userData, so the run must stay at
            // one address while it parses.
            XML_SetUserData(m_parser, this);
        }
    }
    ~CExpatRun()
    {
        if (m_parser != nullptr) {
            XML_ParserFree(m_parser);
        }
    }
    // A copy would free the same parser twice, and Expat would still call back into the first
    // object.
    CExpatRun(const CExpatRun&) = delete;
    CExpatRun& operator=(const CExpatRun&) = delete;

    XML_Parser GetParser() const noexcept { return m_parser; }

    bool Feed(CAbstractFile& file)
    {
        if (m_parser == nullptr) {
            return false;
        }
        std::vector<char> block(CXMLFile::BLOCK_SIZE);
        int remaining = file.GetSize() - file.Tell();
        for (;;) {
            const int wanted = std::min(CXMLFile::BLOCK_SIZE, remaining);
            // Expat must be told which block is the last, or it could not report a document that
            // ends too early. A file of 150000 bytes goes in as 65536, 65536 and 18928 bytes, the
            // third marked final.
            const bool isFinal = CXMLFile::BLOCK_SIZE >= remaining;
            const int got = wanted > 0 ? file.Read(block.data(), wanted) : 0;
            // A file that stops delivering before its size would otherwise be read forever.
            if (wanted > 0 && got <= 0) {
                LogError("XMLFile : Parse : read failed in '%s' with %d bytes left",
                         file.GetName().c_str(), remaining);
                return false;
            }
            const XML_Status status = XML_Parse(m_parser, block.data(), got, isFinal);
            // Checked before the status, because stopping the parser also makes XML_Parse report
            // an error, and the callback's exception would then be logged as a parse error and
            // lost.
            if (m_pendingException) {
                std::rethrow_exception(m_pendingException);
            }
            if (status != XML_STATUS_OK) {
                LogError("XMLFile : Parse : '%s' line %lu, column %lu: %s", file.GetName().c_str(),
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)),
                         static_cast<unsigned long>(XML_GetCurrentColumnNumber(m_parser)),
                         XML_ErrorString(XML_GetErrorCode(m_parser)));
                return false;
            }
            if (isFinal) {
                return true;
            }
            remaining -= got;
        }
    }

private:
    // The single path from the handlers to the callbacks, so that no handler lets a C++ exception
    // escape into Expat.
    template <typename Event>
    static void Dispatch(void* userData, Event&& event)
    {
        auto* run = static_cast<CExpatRun*>(userData);
        // Expat may still deliver some events after it has been stopped, such as the end of an
        // empty element. They are dropped so that the callbacks see nothing after their own
        // failure and the first exception is kept.
        if (run->m_pendingException) {
            return;
        }
        try {
            event(run->m_callbacks);
        } catch (...) {
            run->m_pendingException = std::current_exception();
            // XML_FALSE makes the stop final; the parser cannot be resumed.
            XML_StopParser(run->m_parser, XML_FALSE);
        }
    }

    static void XMLCALL StartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        Dispatch(userData, [&](CXMLFile::IXMLFileParserCallbacks& callbacks) {
            callbacks.OnStartElement(name, attributes);
        });
    }
    static void XMLCALL EndElement(void* userData, const XML_Char* name)
    {
        Dispatch(userData,
                 [&](CXMLFile::IXMLFileParserCallbacks& callbacks) { callbacks.OnEndElement(name); });
    }
    static void XMLCALL CharacterData(void* userData, const XML_Char* text, int length)
    {
        Dispatch(userData, [&](CXMLFile::IXMLFileParserCallbacks& callbacks) {
            callbacks.OnCharacterData(text, length);
        });
    }

    CXMLFile::IXMLFileParserCallbacks& m_callbacks;
    XML_Parser m_parser = nullptr;
    std::exception_ptr m_pendingException;
};

bool HasBytesLeft(CAbstractFile& file)
{
    return file.GetSize() - file.Tell() > 0;
}

} // namespace

// Builds the tree: each start tag opens a node under the node on top of the stack.
class CXMLFile::CXMLFileParserCallbacks : public CXMLFile::IXMLFileParserCallbacks {
public:
    explicit CXMLFileParserCallbacks(CXMLFile& owner) : m_owner(owner) {}

    // The run whose parser reports the position of each start tag.
    void SetRun(const CExpatRun& run) noexcept { m_run = &run; }

    void OnStartElement(const char* name, const char** attributes) override
    {
        CXMLNode* node = nullptr;
        if (m_openNodes.empty()) {
            // No open element means this is the document element, since Expat rejects a second one
            // as an error.
            m_owner.m_root = std::make_unique<CXMLNode>();
            node = m_owner.m_root.get();
        } else {
            node = &m_openNodes.back()->AddChild();
        }
        m_openNodes.push_back(node);
        // The text buffers grow only when a new depth is reached, so the buffer for an element at
        // depth d is m_texts[d - 1].
        if (m_texts.size() < m_openNodes.size()) {
            m_texts.emplace_back();
        }
        node->SetParsedName(name);
        if (m_run != nullptr) {
            // During a start event Expat reports where the tag begins, with lines counted from 1
            // and columns from 0.
            node->SetPosition(static_cast<int>(XML_GetCurrentLineNumber(m_run->GetParser())),
                              static_cast<int>(XML_GetCurrentColumnNumber(m_run->GetParser())));
        }
        node->SetParsedAttributes(attributes);
    }

    void OnEndElement(const char* /*name*/) override
    {
        if (m_openNodes.empty()) {
            return;
        }
        std::string& text = m_texts[m_openNodes.size() - 1];
        if (!text.empty()) {
            m_openNodes.back()->SetParsedText(text.data(), static_cast<int>(text.size()));
            // Clearing leaves the buffer empty for the next element at this depth.
            text.clear();
        }
        m_openNodes.pop_back();
    }

    void OnCharacterData(const char* text, int length) override
    {
        if (!m_openNodes.empty() && length > 0) {
            // Expat may split one text over several events, so pieces are appended. In
            // <a>x<b>y</b>z</a> the node a ends up with "xz" and b with "y".
            m_texts[m_openNodes.size() - 1].append(text, static_cast<size_t>(length));
        }
    }

private:
    CXMLFile& m_owner;
    const CExpatRun* m_run = nullptr;
    std::vector<CXMLNode*> m_openNodes;
    // The text of each open element so far, by depth: it reaches the node in one piece when the
    // element ends. The buffers are reused from element to element.
    std::vector<std::string> m_texts;
};

CXMLFile::CXMLFile() = default;
CXMLFile::~CXMLFile() = default;

void CXMLFile::Parse(CAbstractFile& file)
{
    if (!TryParse(file)) {
        throw CException("XMLFile : Parse : FAILED : Can't parse xml file");
    }
}

bool CXMLFile::TryParse(CAbstractFile& file)
{
    // The old tree goes first, so a failed parse, even of an empty file, leaves a null root.
    m_root.reset();
    if (!HasBytesLeft(file)) {
        return false;
    }
    CXMLFileParserCallbacks builder(*this);
    CExpatRun run(builder);
    // The builder and the run need each other: the run takes the builder as its callbacks, and the
    // builder learns of the run afterwards, before the first event.
    builder.SetRun(run);
    bool parsed = false;
    try {
        parsed = run.Feed(file);
    } catch (...) {
        m_root.reset();
        throw;
    }
    if (!parsed) {
        m_root.reset();
    }
    return m_root != nullptr;
}

bool CXMLFile::ParseStream(CAbstractFile& file, IXMLFileParserCallbacks& callbacks)
{
    // Nothing left to read counts as success here, without any callback, whereas TryParse reports
    // it as a failure.
    if (!HasBytesLeft(file)) {
        return true;
    }
    CExpatRun run(callbacks);
    return run.Feed(file);
}

} // namespace Ostrel
