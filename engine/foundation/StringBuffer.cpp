// Text buffers of the engine strings: the shared empty texts, the small-block pools and the
// buffer operations that the narrow and the wide string share.

#include <algorithm>
#include <bit>
#include <climits>
#include <concepts>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "engine/foundation/String.h"

namespace Ostrel::StringBuffer {

constinit SEmptyText<char> g_emptyNarrowText{{-1, 0, 0, 0}, {0}};
constinit SEmptyText<char16_t> g_emptyWideText{{-1, 0, 0, 0}, {0}};

static_assert(offsetof(SEmptyText<char>, text) == sizeof(SHeader));
static_assert(offsetof(SEmptyText<char16_t>, text) == sizeof(SHeader));

namespace {

constexpr int kBlocksPerSlab = 64;
constexpr int kPoolClassCount = 3;
constexpr int kLargestPoolClass = 64;
// Threads move free blocks to and from the shared pools a magazine at a time; a thread keeps up
// to two magazines' worth for itself.
constexpr int kMagazineBlocks = 32;
constexpr int kCachedBlocksLimit = 2 * kMagazineBlocks;

// Blocks are only 4-byte aligned, so links are copied rather than dereferenced.
void* ReadLink(const void* place) noexcept
{
    void* link = nullptr;
    std::memcpy(&link, place, sizeof(link));
    return link;
}

void WriteLink(void* place, void* link) noexcept
{
    std::memcpy(place, &link, sizeof(link));
}

// A batch of free blocks handed between a thread and a shared pool without walking the blocks.
struct SMagazine {
    SMagazine* next;
    void* blocks[kMagazineBlocks];
};

// Fixed-size blocks carved from slabs of 64. A slab starts with a link to the slab allocated
// before it; a free block starts with a link to the next free block. Slabs are never returned:
// strings held by objects destroyed late at exit still release their blocks into the pools, so
// the pools live as long as the process (the slabs stay reachable from here). Threads take and
// return whole magazines of blocks through their own caches, so the lock is off the common path.
class CFixedBlockPool {
public:
    constexpr explicit CFixedBlockPool(size_t blockSize) : m_blockSize(blockSize) {}

    void* Alloc()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return TakeBlock();
    }

    void Free(void* block) noexcept
    {
        std::lock_guard<std::mutex> guard(m_lock);
        PutBlock(block);
    }

    // Fills `blocks` with a magazine's worth of free blocks.
    void TakeMagazine(void** blocks)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_fullMagazines != nullptr) {
            SMagazine* magazine = m_fullMagazines;
            m_fullMagazines = magazine->next;
            std::memcpy(blocks, magazine->blocks, sizeof(magazine->blocks));
            magazine->next = m_emptyMagazines;
            m_emptyMagazines = magazine;
            return;
        }
        for (int index = 0; index < kMagazineBlocks; ++index) {
            blocks[index] = TakeBlock();
        }
    }

    // Takes a magazine's worth of free blocks from `blocks`.
    void GiveMagazine(void* const* blocks) noexcept
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SMagazine* magazine = m_emptyMagazines;
        if (magazine != nullptr) {
            m_emptyMagazines = magazine->next;
        } else {
            magazine = static_cast<SMagazine*>(::operator new(sizeof(SMagazine), std::nothrow));
            if (magazine == nullptr) {
                for (int index = 0; index < kMagazineBlocks; ++index) {
                    PutBlock(blocks[index]);
                }
                return;
            }
        }
        std::memcpy(magazine->blocks, blocks, sizeof(magazine->blocks));
        magazine->next = m_fullMagazines;
        m_fullMagazines = magazine;
    }

    void GiveBlocks(void* const* blocks, int count) noexcept
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (int index = 0; index < count; ++index) {
            PutBlock(blocks[index]);
        }
    }

private:
    void* TakeBlock()
    {
        if (m_freeList == nullptr) {
            AddSlab();
        }
        void* block = m_freeList;
        m_freeList = ReadLink(block);
        return block;
    }

    void PutBlock(void* block) noexcept
    {
        WriteLink(block, m_freeList);
        m_freeList = block;
    }

    void AddSlab()
    {
        char* slab = static_cast<char*>(::operator new(sizeof(void*) + kBlocksPerSlab * m_blockSize));
        WriteLink(slab, m_slabs);
        m_slabs = slab;
        char* firstBlock = slab + sizeof(void*);
        // Threaded from the top so that the lowest block is taken first.
        for (int index = kBlocksPerSlab - 1; index >= 0; --index) {
            char* block = firstBlock + static_cast<size_t>(index) * m_blockSize;
            WriteLink(block, m_freeList);
            m_freeList = block;
        }
    }

    std::mutex m_lock;
    size_t m_blockSize;
    void* m_slabs = nullptr;
    void* m_freeList = nullptr;
    SMagazine* m_fullMagazines = nullptr;
    // Magazine shells kept for reuse; like the slabs they are never returned.
    SMagazine* m_emptyMagazines = nullptr;
};

static_assert(std::is_trivially_destructible_v<CFixedBlockPool>,
              "the pools must outlive every string, so they are never destroyed");

// Header, characters and terminator, raised to the next multiple of 4.
template <typename CharT>
constexpr size_t PoolBlockSize(int characters)
{
    size_t bytes = sizeof(SHeader) + (static_cast<size_t>(characters) + 1) * sizeof(CharT);
    return (bytes + 3) & ~static_cast<size_t>(3);
}

template <typename CharT>
struct SPools {
    static constinit CFixedBlockPool pools[kPoolClassCount];
};

template <typename CharT>
constinit CFixedBlockPool SPools<CharT>::pools[kPoolClassCount] = {
    CFixedBlockPool(PoolBlockSize<CharT>(16)),
    CFixedBlockPool(PoolBlockSize<CharT>(32)),
    CFixedBlockPool(PoolBlockSize<CharT>(64)),
};

// 16 -> 0, 32 -> 1, 64 -> 2; -1 for a heap buffer.
int PoolIndexOfClass(int sizeClass)
{
    switch (sizeClass) {
    case 16:
        return 0;
    case 32:
        return 1;
    case 64:
        return 2;
    default:
        return -1;
    }
}

// The free blocks a thread keeps for itself, for both character types. Plain data without a
// destructor, so that strings released after the thread's clean-up still find it usable.
struct SThreadCache {
    enum EState : int8_t { Unregistered, Active, Retired };

    struct SStack {
        int count;
        void* blocks[kCachedBlocksLimit];
    };

    SStack stacks[2][kPoolClassCount];
    EState state;
};

constinit thread_local SThreadCache t_cache{};

template <typename CharT>
constexpr int CharIndex()
{
    return std::same_as<CharT, char> ? 0 : 1;
}

// Hands the thread's cached blocks back to the shared pools when the thread ends; later releases
// on the thread (strings destroyed at exit) go straight to the shared pools.
struct SThreadCacheRetirer {
    ~SThreadCacheRetirer()
    {
        SThreadCache& cache = t_cache;
        for (int pool = 0; pool < kPoolClassCount; ++pool) {
            SThreadCache::SStack& narrow = cache.stacks[CharIndex<char>()][pool];
            SPools<char>::pools[pool].GiveBlocks(narrow.blocks, narrow.count);
            narrow.count = 0;
            SThreadCache::SStack& wide = cache.stacks[CharIndex<char16_t>()][pool];
            SPools<char16_t>::pools[pool].GiveBlocks(wide.blocks, wide.count);
            wide.count = 0;
        }
        cache.state = SThreadCache::Retired;
    }
};

// True when the thread's cache may be used; registers its retirement on first use.
bool ThreadCacheUsable(SThreadCache& cache)
{
    if (cache.state == SThreadCache::Unregistered) {
        static thread_local SThreadCacheRetirer retirer;
        static_cast<void>(retirer);
        cache.state = SThreadCache::Active;
    }
    return cache.state == SThreadCache::Active;
}

// Refills the thread's empty stack of `pool` blocks from the shared pool and takes one; kept out
// of line so that the common path of AllocBlock saves no registers.
template <typename CharT>
[[gnu::noinline]] void* RefillAndAllocBlock(int pool)
{
    SThreadCache& cache = t_cache;
    if (!ThreadCacheUsable(cache)) {
        return SPools<CharT>::pools[pool].Alloc();
    }
    SThreadCache::SStack& stack = cache.stacks[CharIndex<CharT>()][pool];
    SPools<CharT>::pools[pool].TakeMagazine(stack.blocks);
    stack.count = kMagazineBlocks - 1;
    return stack.blocks[kMagazineBlocks - 1];
}

template <typename CharT>
inline void* AllocBlock(int pool)
{
    SThreadCache::SStack& stack = t_cache.stacks[CharIndex<CharT>()][pool];
    const int count = stack.count;
    if (count > 0) [[likely]] {
        stack.count = count - 1;
        return stack.blocks[count - 1];
    }
    return RefillAndAllocBlock<CharT>(pool);
}

// FreeBlock's way when the thread's cache is full, not yet set up or already retired.
template <typename CharT>
[[gnu::noinline]] void FreeBlockSlow(void* block, int pool) noexcept
{
    SThreadCache& cache = t_cache;
    if (!ThreadCacheUsable(cache)) {
        SPools<CharT>::pools[pool].Free(block);
        return;
    }
    SThreadCache::SStack& stack = cache.stacks[CharIndex<CharT>()][pool];
    if (stack.count == kCachedBlocksLimit) {
        // The upper magazine goes back, so that a thread that only releases blocks made
        // elsewhere cannot hoard them.
        SPools<CharT>::pools[pool].GiveMagazine(stack.blocks + kMagazineBlocks);
        stack.count = kMagazineBlocks;
    }
    stack.blocks[stack.count++] = block;
}

template <typename CharT>
inline void FreeBlock(void* block, int pool) noexcept
{
    SThreadCache& cache = t_cache;
    SThreadCache::SStack& stack = cache.stacks[CharIndex<CharT>()][pool];
    const int count = stack.count;
    if (cache.state == SThreadCache::Active && count < kCachedBlocksLimit) [[likely]] {
        stack.blocks[count] = block;
        stack.count = count + 1;
        return;
    }
    FreeBlockSlow<CharT>(block, pool);
}

// A buffer of `capacity` (> 0) characters with length 0; never the shared empty text.
template <typename CharT>
CharT* AllocateRaw(int capacity)
{
    int sizeClass = capacity;
    void* memory = nullptr;
    if (capacity <= kLargestPoolClass) {
        const int pool = capacity <= 16 ? 0 : (capacity <= 32 ? 1 : 2);
        sizeClass = 16 << pool;
        memory = AllocBlock<CharT>(pool);
    } else {
        memory = ::operator new(sizeof(SHeader) + (static_cast<size_t>(capacity) + 1) * sizeof(CharT));
    }
    SHeader* header = new (memory) SHeader{{1}, 0, sizeClass, sizeClass};
    CharT* text = reinterpret_cast<CharT*>(header + 1);
    text[0] = 0;
    return text;
}

template <typename CharT>
void SetLength(CharT* text, int length)
{
    HeaderOf(text)->length = length;
    text[length] = 0;
}

template <typename CharT>
bool IsShared(const CharT* text)
{
    return HeaderOf(text)->refCount.load(std::memory_order_acquire) > 1;
}

// Growth for appends: the smallest power of two above the new length, at least 32. A string that
// is appended to usually grows on, so starting at 32 saves it the smallest pool block, and a text
// built from nothing starts at 64: built character by character to a few dozen characters, it
// then moves once instead of twice.
int GrownCapacity(int oldLength, int newLength)
{
    if (newLength >= (1 << 30)) {
        throw std::length_error("engine string too long");
    }
    const unsigned start = oldLength == 0 ? 64u : 32u;
    return static_cast<int>(std::max(start, std::bit_ceil(static_cast<unsigned>(newLength) + 1)));
}

// Copies the `length` characters of `text` for a grown buffer. A full pool block, the common case
// of growth, has a length known at compile time per class, so its copy is done inline in a few
// moves instead of a call.
template <typename CharT>
void CopyForGrowth(CharT* fresh, const CharT* text, int length) noexcept
{
    const int sizeClass = HeaderOf(text)->sizeClass;
    if (length == sizeClass) {
        switch (sizeClass) {
        case 16:
            std::memcpy(fresh, text, 16 * sizeof(CharT));
            return;
        case 32:
            std::memcpy(fresh, text, 32 * sizeof(CharT));
            return;
        case 64:
            std::memcpy(fresh, text, 64 * sizeof(CharT));
            return;
        default:
            break;
        }
    }
    if (length > 0) {
        std::memcpy(fresh, text, static_cast<size_t>(length) * sizeof(CharT));
    }
}

} // namespace

template <typename CharT>
CharT* Allocate(int length, int capacity)
{
    if (length <= 0) {
        return EmptyText<CharT>();
    }
    CharT* text = AllocateRaw<CharT>(std::max(length, capacity));
    SetLength(text, length);
    return text;
}

template <typename CharT>
void Free(CharT* text) noexcept
{
    SHeader* header = HeaderOf(text);
    int sizeClass = header->sizeClass;
    header->~SHeader();
    const int pool = PoolIndexOfClass(sizeClass);
    if (pool >= 0) {
        FreeBlock<CharT>(header, pool);
    } else {
        ::operator delete(header);
    }
}

template <typename CharT>
CharT* Duplicate(const CharT* chars, int count)
{
    CharT* text = Allocate<CharT>(count);
    if (count > 0) {
        std::memcpy(text, chars, static_cast<size_t>(count) * sizeof(CharT));
    }
    return text;
}

template <typename CharT>
void AssignShared(CharT*& text, CharT* source)
{
    if (text == source) {
        return;
    }
    if (HeaderOf(source)->refCount.load(std::memory_order_relaxed) < 0) {
        AssignChars(text, source, HeaderOf(source)->length);
        return;
    }
    HeaderOf(source)->refCount.fetch_add(1, std::memory_order_relaxed);
    Release(text);
    text = source;
}

template <typename CharT>
void AssignChars(CharT*& text, const CharT* chars, int count)
{
    count = std::max(count, 0);
    if (IsShared(text) || HeaderOf(text)->capacity < count) {
        // The old buffer goes only after the copy: `chars` may point into it.
        CharT* fresh = Duplicate(chars, count);
        Release(text);
        text = fresh;
        return;
    }
    if (text == EmptyText<CharT>()) {
        return;
    }
    if (count > 0) {
        std::memmove(text, chars, static_cast<size_t>(count) * sizeof(CharT));
    }
    SetLength(text, count);
}

template <typename CharT>
void AssignFromBuffer(CharT*& text, const CharT* buffer, int count)
{
    int length = 0;
    if (buffer != nullptr) {
        while (length < count && buffer[length] != 0) {
            ++length;
        }
    }
    CharT* fresh = Duplicate(buffer, length);
    Release(text);
    text = fresh;
}

template <typename CharT>
void AppendChars(CharT*& text, const CharT* chars, int count)
{
    if (count <= 0) {
        return;
    }
    SHeader* header = HeaderOf(text);
    int oldLength = header->length;
    if (count > INT_MAX - oldLength) {
        throw std::length_error("engine string too long");
    }
    int newLength = oldLength + count;
    if (!IsShared(text) && header->capacity >= newLength) {
        std::memmove(text + oldLength, chars, static_cast<size_t>(count) * sizeof(CharT));
        SetLength(text, newLength);
        return;
    }
    // `chars` may point into the old buffer: it is released only after the copy.
    CharT* fresh = Allocate<CharT>(newLength, GrownCapacity(oldLength, newLength));
    CopyForGrowth(fresh, text, oldLength);
    if (count == 1) {
        // The per-character append of a full or shared buffer ends here: no call for one move.
        fresh[oldLength] = *chars;
    } else {
        std::memcpy(fresh + oldLength, chars, static_cast<size_t>(count) * sizeof(CharT));
    }
    Release(text);
    text = fresh;
}

template <typename CharT>
void MakeUnique(CharT*& text)
{
    if (!IsShared(text)) {
        return;
    }
    CharT* fresh = Duplicate(text, HeaderOf(text)->length);
    Release(text);
    text = fresh;
}

template <typename CharT>
CharT* Substring(CharT* text, int start, int count)
{
    int length = HeaderOf(text)->length;
    start = std::clamp(start, 0, length);
    int available = length - start;
    if (count < 0 || count > available) {
        count = available;
    }
    if (count == 0) {
        return EmptyText<CharT>();
    }
    if (count == length) {
        return Share(text);
    }
    CharT* piece = EmptyText<CharT>();
    AssignFromBuffer(piece, text + start, count);
    return piece;
}

#define OSTREL_INSTANTIATE_STRING_BUFFER(CharT)                                  \
    template CharT* Allocate<CharT>(int, int);                                  \
    template void Free<CharT>(CharT*) noexcept;                                 \
    template CharT* Duplicate<CharT>(const CharT*, int);                        \
    template void AssignShared<CharT>(CharT*&, CharT*);                         \
    template void AssignChars<CharT>(CharT*&, const CharT*, int);               \
    template void AssignFromBuffer<CharT>(CharT*&, const CharT*, int);          \
    template void AppendChars<CharT>(CharT*&, const CharT*, int);               \
    template void MakeUnique<CharT>(CharT*&);                                   \
    template CharT* Substring<CharT>(CharT*, int, int);

OSTREL_INSTANTIATE_STRING_BUFFER(char)
OSTREL_INSTANTIATE_STRING_BUFFER(char16_t)

#undef OSTREL_INSTANTIATE_STRING_BUFFER

} // namespace Ostrel::StringBuffer
