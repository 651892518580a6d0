#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

// Files that many owners share (sprite files, layouts, maps, particle effects, sound samples) are
// loaded once and kept by name in an object manager, with a count of their uses.
namespace Ostrel {

// The key of every manager: the name in lower case (C tolower per byte) with slashes.
CString NormalizeFileName(const char* name);

// The engine's hash of a string key: h = h * 65599 + byte (each byte signed), from 0.
uint32_t HashStringKey(const char* text, int length) noexcept;

struct CStringKeyHash {
    size_t operator()(const CString& key) const noexcept { return HashStringKey(key.c_str(), key.GetLength()); }
};

// An object that a manager keeps: counted, and named by the normalised file name it came from.
// Counted is CReferenced, or CThreadSafeReferenced for objects whose references another thread
// takes and drops.
template <typename Counted>
class CNamedObject : public Counted {
public:
    const CString& GetName() const noexcept { return m_name; }
    void SetName(const CString& name) { m_name = name; }

private:
    CString m_name;
};

using CManagedObject = CNamedObject<CReferenced>;
using CThreadSafeManagedObject = CNamedObject<CThreadSafeReferenced>;

namespace ObjectManagerLog {
void FileLoaded(const CString& name);
void FileRemoved(const CString& name);
void ReportObject(const CString& name);
} // namespace ObjectManagerLog

// What the resource report asks of every manager, whatever it manages.
class IObjectReport {
public:
    // Logs the name of every live object.
    virtual void ReportObjects() const = 0;

protected:
    ~IObjectReport() = default;
};

template <typename T>
class CObjectManager : public IObjectReport {
    static_assert(std::is_base_of_v<CManagedObject, T> || std::is_base_of_v<CThreadSafeManagedObject, T>,
                  "managed objects derive from CManagedObject or CThreadSafeManagedObject");

public:
    struct SEntry {
        int32_t useCount = 0;
        ref_ptr<T> object;
    };

    CObjectManager() = default;
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;
    virtual ~CObjectManager() = default;

    // The object registered under the normalised name, or null.
    ref_ptr<T> Find(const char* name) const
    {
        if (m_entries.empty()) {
            return nullptr;
        }
        const auto found = m_entries.find(NormalizeFileName(name));
        return found == m_entries.end() ? nullptr : found->second.object;
    }

    // One more use of the object's name; the entry holds this object from now on.
    void Register(T* object)
    {
        if (object == nullptr) {
            return;
        }
        SEntry& entry = m_entries[object->GetName()];
        ++entry.useCount;
        entry.object = object;
        if (entry.useCount == 1) {
            ObjectManagerLog::FileLoaded(object->GetName());
        }
    }

    // One use fewer; the entry goes with its last use. Null and dead objects change nothing.
    void Unregister(T* object)
    {
        if (object == nullptr || object->GetRefCount() <= 0) {
            return;
        }
        const auto found = m_entries.find(object->GetName());
        if (found == m_entries.end()) {
            return;
        }
        if (--found->second.useCount <= 0) {
            const CString name = found->first;
            // The entry's reference may be the last one: drop it after the entry has left the map.
            ref_ptr<T> released = std::move(found->second.object);
            m_entries.erase(found);
            ObjectManagerLog::FileRemoved(name);
        }
    }

    // The object of the index-th entry in name order, or null for an index out of range.
    ref_ptr<T> GetObjectAt(int index) const
    {
        if (index < 0 || index >= GetCount()) {
            return nullptr;
        }
        return std::next(m_entries.begin(), index)->second.object;
    }

    int GetCount() const noexcept { return static_cast<int>(m_entries.size()); }
    int32_t GetUseCount(const char* name) const
    {
        const auto found = m_entries.find(NormalizeFileName(name));
        return found == m_entries.end() ? 0 : found->second.useCount;
    }

    void ReportObjects() const override
    {
        for (const auto& [name, entry] : m_entries) {
            if (entry.object && entry.object->GetRefCount() > 0) {
                ObjectManagerLog::ReportObject(name);
            }
        }
    }

private:
    std::map<CString, SEntry> m_entries;
};

// Loaders deferred to the loading screen, which runs their items one at a time.
class IDelayedLoader : public CReferenced {
public:
    virtual void Prepare() {}
    virtual void Finish() {}
    virtual int GetCount() = 0;
    virtual void LoadItem(int index) = 0;
};

// What the loading screen asks of every manager with deferred loads, whatever it manages.
class IDelayedLoaderSource {
public:
    // A new loader over the manager's pending loads.
    virtual ref_ptr<IDelayedLoader> CreateDelayedLoader() = 0;

protected:
    ~IDelayedLoaderSource() = default;
};

template <typename T>
class CDelayedLoadingObjectManager : public CObjectManager<T>, public IDelayedLoaderSource {};

// Loads the item with a global index counted across all loaders in order; an index past them all
// loads nothing.
void RunDelayedLoaderItem(const std::vector<ref_ptr<IDelayedLoader>>& loaders, int globalIndex);

// The shared objects that one owner (a screen, a layout) uses, so that it can release them together.
template <typename T>
class CLocalObjectManager {
public:
    CLocalObjectManager() = default;
    CLocalObjectManager(const CLocalObjectManager&) = delete;
    CLocalObjectManager& operator=(const CLocalObjectManager&) = delete;

    // One more use; the distinct list gets the object on its first use.
    void AddObject(T* object)
    {
        if (!Contains(object)) {
            m_distinct.emplace_back(object);
        }
        m_uses.emplace_back(object);
    }

    // One use fewer; the distinct list loses the object with its last use.
    void RemoveObject(T* object)
    {
        const auto use = std::find(m_uses.begin(), m_uses.end(), object);
        if (use == m_uses.end()) {
            return;
        }
        m_uses.erase(use);
        if (!Contains(object)) {
            std::erase(m_distinct, object);
        }
    }

    bool Contains(const T* object) const
    {
        return std::find(m_uses.begin(), m_uses.end(), object) != m_uses.end();
    }

    // One element per use, duplicates included.
    const std::vector<ref_ptr<T>>& GetUses() const noexcept { return m_uses; }
    // Each object in use once.
    const std::vector<ref_ptr<T>>& GetObjects() const noexcept { return m_distinct; }

private:
    std::vector<ref_ptr<T>> m_uses;
    std::vector<ref_ptr<T>> m_distinct;
};

} // namespace Ostrel
