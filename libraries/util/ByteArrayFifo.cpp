#include "libraries/util/ByteArrayFifo.h"

#include "platform/mfc/Exception.h"

const CByteArrayEx& CByteArrayFifo::GetHead() const {
  if (list_.empty()) AfxThrowInvalidArgException();
  return list_.front();
}

const CByteArrayEx& CByteArrayFifo::GetTail() const {
  if (list_.empty()) AfxThrowInvalidArgException();
  return list_.back();
}

CByteArrayFifo::POSITION CByteArrayFifo::AddTail(const CByteArray& bytes) {
  list_.emplace_back(bytes);
  return std::prev(list_.end());
}

CByteArrayFifo::POSITION CByteArrayFifo::AddHead(const CByteArray& bytes) {
  list_.emplace_front(bytes);
  return list_.begin();
}

CByteArrayEx CByteArrayFifo::RemoveHead() {
  if (list_.empty()) AfxThrowInvalidArgException();
  CByteArrayEx head = std::move(list_.front());
  list_.pop_front();
  return head;
}

CByteArrayEx CByteArrayFifo::RemoveTail() {
  if (list_.empty()) AfxThrowInvalidArgException();
  CByteArrayEx tail = std::move(list_.back());
  list_.pop_back();
  return tail;
}

CByteArrayFifo::POSITION CByteArrayFifoSync::AddTail(const CByteArray& bytes) {
  // The copy is made outside the lock; only the linking is shared.
  std::list<CByteArrayEx> node;
  node.emplace_back(bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  list_.splice(list_.end(), node);
  return std::prev(list_.end());
}

CByteArrayFifo::POSITION CByteArrayFifoSync::AddHead(const CByteArray& bytes) {
  std::list<CByteArrayEx> node;
  node.emplace_back(bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  list_.splice(list_.begin(), node);
  return list_.begin();
}

CByteArrayEx CByteArrayFifoSync::RemoveHead() {
  std::list<CByteArrayEx> node;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (list_.empty()) AfxThrowInvalidArgException();
    node.splice(node.end(), list_, list_.begin());
  }
  return std::move(node.front());
}

CByteArrayEx CByteArrayFifoSync::RemoveTail() {
  std::list<CByteArrayEx> node;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (list_.empty()) AfxThrowInvalidArgException();
    node.splice(node.end(), list_, std::prev(list_.end()));
  }
  return std::move(node.front());
}

bool CByteArrayFifoSync::TryRemoveHead(CByteArrayEx& head) {
  std::list<CByteArrayEx> node;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (list_.empty()) return false;
    node.splice(node.end(), list_, list_.begin());
  }
  head = node.front();
  return true;
}

INT CByteArrayFifoSync::RemoveAllInto(std::vector<CByteArrayEx>& entries) {
  entries.clear();
  std::list<CByteArrayEx> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.splice(taken.end(), list_);
  }
  entries.reserve(taken.size());
  for (auto& entry : taken) entries.push_back(std::move(entry));
  return static_cast<INT>(entries.size());
}

INT CByteArrayFifoSync::GetCountSync() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<INT>(list_.size());
}
