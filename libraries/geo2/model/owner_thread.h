#pragma once
// The owning thread of an object that takes no locks. Coordinate managers and the operations of
// their graphs cache values on every call, reading calls included, so one thread at a time may use
// them; a thread that wants to convert in parallel works on its own copy (`clone`). The guard
// remembers the thread that made or claimed the object and, in builds without NDEBUG, stops the
// program when another thread uses it: a second thread sharing a manager corrupts conversions
// silently, which is far worse than a stop during testing. Release builds keep the bookkeeping
// (so a debug and a release object have one layout) and skip the check.

#include <atomic>
#include <thread>

namespace Rux::geo2
{

class owner_thread_guard
{
public:
  // Owned by the thread that makes it.
  owner_thread_guard() noexcept : owner_(std::this_thread::get_id()) {}
  // A copy belongs to the thread that makes the copy, not to the original's owner.
  owner_thread_guard(const owner_thread_guard&) noexcept : owner_thread_guard() {}
  owner_thread_guard& operator=(const owner_thread_guard&) noexcept { return *this; }

  // Hands the object over: the next thread that uses it becomes its owner. Call it on the owning
  // thread just before giving the object away.
  void release() noexcept { owner_.store(std::thread::id(), std::memory_order_release); }
  // The calling thread becomes the owner.
  void claim() noexcept { owner_.store(std::this_thread::get_id(), std::memory_order_release); }
  bool owned_by_caller() const noexcept;

  // A released object is claimed by the caller; another owner's object stops the program in a
  // debug build (`what` names the object in the message).
  void check(const char* what) const noexcept
  {
#ifndef NDEBUG
    check_now(what);
#else
    (void)what;
#endif
  }
  // The check itself, in every build; for the tests of the release build.
  void check_now(const char* what) const noexcept;

private:
  mutable std::atomic<std::thread::id> owner_;
};

} // namespace Rux::geo2
