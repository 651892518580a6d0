#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

// Objects shared by counted references. A strong reference (`ref_ptr`) keeps an object alive; a
// weak reference (`weak_ref_ptr`) keeps only its memory and counts, so that its holder can see
// that the object has died. An object goes when neither kind of reference is left.
// Objects with exactly one owner are held by std::unique_ptr instead.
namespace Ostrel {

// Base of counted objects. The counts are plain integers: counted objects live on the main thread.
class CReferenced {
public:
    CReferenced() noexcept = default;
    // A copy is a new object: nobody holds a reference to it yet.
    CReferenced(const CReferenced& /*other*/) noexcept {}
    CReferenced& operator=(const CReferenced& /*other*/) noexcept { return *this; }
    virtual ~CReferenced() = default;

    int32_t GetRefCount() const noexcept { return m_refCount; }
    int32_t GetWeakCount() const noexcept { return m_weakCount; }

    void AddRef() noexcept { ++m_refCount; }
    void ReleaseRef() noexcept
    {
        if (--m_refCount == 0) {
            DeleteIfUnused(this);
        }
    }
    void AddWeakRef() noexcept { ++m_weakCount; }
    void ReleaseWeakRef() noexcept
    {
        --m_weakCount;
        if (m_refCount == 0) {
            DeleteIfUnused(this);
        }
    }

    // Destroys an object whose strong count is 0 unless weak references still look at it.
    static void DeleteIfUnused(CReferenced* object) noexcept
    {
        if (object->m_weakCount == 0) {
            delete object;
        }
    }

private:
    int32_t m_refCount = 0;
    int32_t m_weakCount = 0;
};

// Base of counted objects whose references are held and dropped on more than one thread.
class CThreadSafeReferenced {
public:
    CThreadSafeReferenced() noexcept = default;
    CThreadSafeReferenced(const CThreadSafeReferenced&) = delete;
    CThreadSafeReferenced& operator=(const CThreadSafeReferenced&) = delete;
    virtual ~CThreadSafeReferenced() = default;

    int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    int32_t GetWeakCount() const noexcept { return m_weakCount.load(std::memory_order_acquire); }

    void AddRef() noexcept
    {
        m_refCount.fetch_add(1, std::memory_order_relaxed);
        m_referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
    void ReleaseRef() noexcept
    {
        m_refCount.fetch_sub(1, std::memory_order_acq_rel);
        ReleaseReference();
    }
    void AddWeakRef() noexcept
    {
        m_weakCount.fetch_add(1, std::memory_order_relaxed);
        m_referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
    void ReleaseWeakRef() noexcept
    {
        m_weakCount.fetch_sub(1, std::memory_order_acq_rel);
        ReleaseReference();
    }

private:
    // Strong and weak references counted together decide the deletion in one atomic step, so two
    // threads that drop the last references at once never both delete the object, nor neither.
    void ReleaseReference() noexcept
    {
        if (m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

    std::atomic<int32_t> m_refCount{0};
    std::atomic<int32_t> m_weakCount{0};
    std::atomic<int32_t> m_referenceCount{0};
};

// Empty base that counted classes name themselves in, after CReferenced.
template <typename T>
class CRefCounter {
protected:
    CRefCounter() noexcept = default;
    ~CRefCounter() = default;
};

// One strong reference to a counted object, or null. Built from a plain pointer it takes a
// reference of its own, so a new object is owned by the first ref_ptr that holds it.
template <typename T>
class ref_ptr {
public:
    using element_type = T;

    constexpr ref_ptr() noexcept = default;
    constexpr ref_ptr(std::nullptr_t) noexcept {}
    ref_ptr(T* object) noexcept
        : m_object(object)
    {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    ref_ptr(const ref_ptr& other) noexcept
        : ref_ptr(other.m_object)
    {
    }
    ref_ptr(ref_ptr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    ref_ptr(const ref_ptr<U>& other) noexcept
        : ref_ptr(other.get())
    {
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    ref_ptr(ref_ptr<U>&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ~ref_ptr() { reset(); }

    // Takes copies, moves, plain pointers and pointers to derived classes alike.
    ref_ptr& operator=(ref_ptr other) noexcept
    {
        swap(other);
        return *this;
    }

    void reset() noexcept
    {
        if (m_object != nullptr) {
            std::exchange(m_object, nullptr)->ReleaseRef();
        }
    }
    void swap(ref_ptr& other) noexcept { std::swap(m_object, other.m_object); }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    friend bool operator==(const ref_ptr& left, std::nullptr_t) noexcept { return left.m_object == nullptr; }
    friend bool operator==(const ref_ptr& left, const T* right) noexcept { return left.m_object == right; }

private:
    template <typename U>
    friend class ref_ptr;

    T* m_object = nullptr;
};

template <typename T, typename U>
bool operator==(const ref_ptr<T>& left, const ref_ptr<U>& right) noexcept
{
    return left.get() == right.get();
}

template <typename T, typename U>
std::strong_ordering operator<=>(const ref_ptr<T>& left, const ref_ptr<U>& right) noexcept
{
    return std::compare_three_way{}(left.get(), right.get());
}

// One weak reference to a counted object, or null. It keeps the object's memory, not the object:
// once the last strong reference has gone the object is dead and get() gives null.
template <typename T>
class weak_ref_ptr {
public:
    constexpr weak_ref_ptr() noexcept = default;
    constexpr weak_ref_ptr(std::nullptr_t) noexcept {}
    weak_ref_ptr(T* object) noexcept
        : m_object(object)
    {
        if (m_object != nullptr) {
            m_object->AddWeakRef();
        }
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    weak_ref_ptr(const ref_ptr<U>& strong) noexcept
        : weak_ref_ptr(static_cast<T*>(strong.get()))
    {
    }
    weak_ref_ptr(const weak_ref_ptr& other) noexcept
        : weak_ref_ptr(other.m_object)
    {
    }
    weak_ref_ptr(weak_ref_ptr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    weak_ref_ptr(const weak_ref_ptr<U>& other) noexcept
        : weak_ref_ptr(static_cast<T*>(other.m_object))
    {
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    weak_ref_ptr(weak_ref_ptr<U>&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ~weak_ref_ptr() { reset(); }

    weak_ref_ptr& operator=(weak_ref_ptr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void reset() noexcept
    {
        if (m_object != nullptr) {
            std::exchange(m_object, nullptr)->ReleaseWeakRef();
        }
    }

    bool IsAlive() const noexcept { return m_object != nullptr && m_object->GetRefCount() > 0; }
    // The object while it is alive; null when there is none or it has died.
    T* get() const noexcept { return IsAlive() ? m_object : nullptr; }

private:
    template <typename U>
    friend class weak_ref_ptr;

    T* m_object = nullptr;
};

} // namespace Ostrel
