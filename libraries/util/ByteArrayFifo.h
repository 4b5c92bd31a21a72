#pragma once
// First-in-first-out queues of byte blocks. CByteArrayFifo is the plain list;
// CByteArrayFifoSync adds one lock that its own operations hold for their whole
// work, for one producer thread and one consumer thread.
#include <list>
#include <mutex>
#include <vector>

#include "libraries/util/ByteArrayEx.h"

class CByteArrayFifo {
 public:
  using POSITION = std::list<CByteArrayEx>::iterator;

  virtual ~CByteArrayFifo() = default;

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

 protected:
  std::list<CByteArrayEx> list_;
};

class CByteArrayFifoSync : public CByteArrayFifo {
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
