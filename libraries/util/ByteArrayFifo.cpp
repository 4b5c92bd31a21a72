/*
 * Hands out list nodes from pooled blocks and builds the queue operations for byte blocks on top
 * of them. Adding an entry takes a node from the queue's own pool and removing it gives the node
 * back; the blocks are freed once no node is in use. The locking variants take the mutex and then
 * call the unlocked ones, which must not lock it again because std::mutex is not recursive.
 */
#include "libraries/util/ByteArrayFifo.h"

#include <algorithm>
#include <new>

#include "platform/mfc/Exception.h"

void* CByteArrayNodePool::Allocate(size_t size)
{
    if (node_size_ == 0)
    {
        // The first request fixes the node size. Slots hold at least a pointer, because a free
        // slot stores the link to the next one, and are rounded up to the strictest standard
        // alignment: where that is 16, a 40-byte node takes a 48-byte slot.
        node_size_ = size;
        const size_t align = alignof(std::max_align_t);
        slot_size_ = (std::max(size, sizeof(void*)) + align - 1) / align * align;
    }
    if (size != node_size_)
        return ::operator new(size);
    if (!free_)
    {
        std::byte* block = static_cast<std::byte*>(::operator new(slot_size_* per_block_));
        blocks_.push_back(block);
        // Links the slots from last to first, so the lowest address is handed out first.
        for (size_t i = per_block_; i-- > 0;)
        {
            void* slot = block + i * slot_size_;
            *static_cast<void**>(slot) = free_;
            free_ = slot;
        }
    }
    void* slot = free_;
    free_ = *static_cast<void**>(slot);
    ++live_;
    return slot;
}

void CByteArrayNodePool::Deallocate(void* node, size_t size)
{
    // Must be the size passed to Allocate, as it alone tells pool nodes from heap nodes.
    if (size != node_size_)
    {
        ::operator delete(node);
        return;
    }
    *static_cast<void**>(node) = free_;
    free_ = node;
    if (--live_ == 0)
        Release();
}

void CByteArrayNodePool::Release()
{
    for (std::byte* block : blocks_)
        ::operator delete(block);
    blocks_.clear();
    free_ = nullptr;
    live_ = 0;
}

const CByteArrayEx& CByteArrayFifo::GetHead() const
{
    if (list_.empty())
        AfxThrowInvalidArgException();
    return list_.front();
}

const CByteArrayEx& CByteArrayFifo::GetTail() const
{
    if (list_.empty())
        AfxThrowInvalidArgException();
    return list_.back();
}

CByteArrayFifo::POSITION CByteArrayFifo::AddTail(const CByteArray& bytes)
{
    list_.emplace_back(bytes);
    return std::prev(list_.end());
}

CByteArrayFifo::POSITION CByteArrayFifo::AddHead(const CByteArray& bytes)
{
    list_.emplace_front(bytes);
    return list_.begin();
}

CByteArrayEx CByteArrayFifo::RemoveHead()
{
    if (list_.empty())
        AfxThrowInvalidArgException();
    // Copied before the pop destroys the entry; if the copy throws, the queue is unchanged.
    CByteArrayEx head = list_.front();
    list_.pop_front();
    return head;
}

CByteArrayEx CByteArrayFifo::RemoveTail()
{
    if (list_.empty())
        AfxThrowInvalidArgException();
    CByteArrayEx tail = list_.back();
    list_.pop_back();
    return tail;
}

CByteArrayFifo::POSITION CByteArrayFifoSync::AddTail(const CByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CByteArrayFifo::AddTail(bytes);
}

CByteArrayFifo::POSITION CByteArrayFifoSync::AddHead(const CByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CByteArrayFifo::AddHead(bytes);
}

CByteArrayEx CByteArrayFifoSync::RemoveHead()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CByteArrayFifo::RemoveHead();
}

CByteArrayEx CByteArrayFifoSync::RemoveTail()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CByteArrayFifo::RemoveTail();
}

bool CByteArrayFifoSync::TryRemoveHead(CByteArrayEx& head)
{
    // Test and removal share one lock, so no other consumer can empty the queue in between.
    std::lock_guard<std::mutex> lock(mutex_);
    if (list_.empty())
        return false;
    head = list_.front();
    list_.pop_front();
    return true;
}

INT CByteArrayFifoSync::RemoveAllInto(std::vector<CByteArrayEx>& entries)
{
    entries.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    entries.reserve(list_.size());
    for (const auto& entry : list_)
        entries.push_back(entry);
    // Cleared only after all copies succeeded, so an exception on the way loses no entry.
    list_.clear();
    return static_cast<INT>(entries.size());
}

INT CByteArrayFifoSync::GetCountSync() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<INT>(list_.size());
}
