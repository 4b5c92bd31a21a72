#pragma once
// First-in-first-out queues of byte blocks. CByteArrayFifo is the plain list;
// CByteArrayFifoSync adds one lock that its own operations hold for their whole
// work, for one producer thread and one consumer thread.
//
// List nodes come from blocks of ten, which spares an allocation per entry in
// bursts; the blocks are given back whenever the list runs empty.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "libraries/util/ByteArrayEx.h"

class CByteArrayNodePool
{
public:
    explicit CByteArrayNodePool(size_t nodes_per_block = 10) : per_block_(nodes_per_block) {}
    ~CByteArrayNodePool() { Release(); }
    CByteArrayNodePool(const CByteArrayNodePool&) = delete;
    CByteArrayNodePool& operator=(const CByteArrayNodePool&) = delete;

    void* Allocate(size_t size);
    void Deallocate(void* node, size_t size);
    size_t BlockCount() const { return blocks_.size(); }

private:
    void Release();

    size_t per_block_;
    size_t node_size_ = 0; // the size asked for first; other sizes bypass the pool
    size_t slot_size_ = 0;
    std::vector<std::byte*> blocks_;
    void* free_ = nullptr;
    size_t live_ = 0;
};

template <class T> struct CByteArrayNodeAllocator
{
    using value_type = T;
    CByteArrayNodePool* pool;
    explicit CByteArrayNodeAllocator(CByteArrayNodePool* p) : pool(p) {}
    template <class U> CByteArrayNodeAllocator(const CByteArrayNodeAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t n)
    {
        if (n == 1)
            return static_cast<T*>(pool->Allocate(sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
        {
            pool->Deallocate(p, sizeof(T));
        }
        else
        {
            std::allocator<T>().deallocate(p, n);
        }
    }
    template <class U> bool operator==(const CByteArrayNodeAllocator<U>& other) const { return pool == other.pool; }
};

class CByteArrayFifo
{
public:
    using List = std::list<CByteArrayEx, CByteArrayNodeAllocator<CByteArrayEx>>;
    using POSITION = List::iterator;

    CByteArrayFifo() : list_(CByteArrayNodeAllocator<CByteArrayEx>(&pool_)) {}
    virtual ~CByteArrayFifo() = default;
    CByteArrayFifo(const CByteArrayFifo&) = delete;
    CByteArrayFifo& operator=(const CByteArrayFifo&) = delete;

    // The list's own operations: not locked in the synchronised form.
    INT GetCount() const { return static_cast<INT>(list_.size()); }
    INT GetSize() const { return GetCount(); }
    bool IsEmpty() const { return list_.empty(); }
    const CByteArrayEx& GetHead() const;
    const CByteArrayEx& GetTail() const;
    POSITION AddTail(const CByteArray& bytes);
    POSITION AddHead(const CByteArray& bytes);
    // Throw CInvalidArgException when the list is empty.
    CByteArrayEx RemoveHead();
    CByteArrayEx RemoveTail();
    void RemoveAll() { list_.clear(); }
    // Node blocks held now (0 once the list has run empty).
    size_t GetNodeBlockCount() const { return pool_.BlockCount(); }

protected:
    CByteArrayNodePool pool_; // declared before the list: it outlives the nodes
    List list_;
};

class CByteArrayFifoSync : public CByteArrayFifo
{
public:
    POSITION AddTail(const CByteArray& bytes);
    POSITION AddHead(const CByteArray& bytes);
    // Throw CInvalidArgException when the FIFO is empty, leaving it unchanged.
    CByteArrayEx RemoveHead();
    CByteArrayEx RemoveTail();
    // Takes the head when there is one. A consumer that is notified once per
    // record loops on this until it gives false, so that a notification that got
    // lost never holds later records back.
    bool TryRemoveHead(CByteArrayEx& head);
    // Moves every queued entry, oldest first, into entries (cleared first);
    // returns how many.
    INT RemoveAllInto(std::vector<CByteArrayEx>& entries);
    INT GetCountSync() const;

private:
    mutable std::mutex mutex_;
};
