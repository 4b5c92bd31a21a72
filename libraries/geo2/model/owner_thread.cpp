/*
 * Compares the stored owner with the calling thread, lets a caller take over an object that has no
 * owner, and otherwise prints a message and aborts the process.
 */
#include "libraries/geo2/model/owner_thread.h"

#include <cstdio>
#include <cstdlib>

namespace Rux::geo2
{

bool owner_thread_guard::owned_by_caller() const noexcept
{
  return owner_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void owner_thread_guard::check_now(const char* what) const noexcept
{
  const std::thread::id me = std::this_thread::get_id();
  std::thread::id seen = owner_.load(std::memory_order_acquire);
  if (seen == me)
    return;
  // A released object goes to the first thread that uses it.
  if (seen == std::thread::id() && owner_.compare_exchange_strong(seen, me, std::memory_order_acq_rel))
    return;
  // A failed exchange has written the present owner into `seen`, so this test uses the fresh
  // value.
  if (seen == me)
    return;
  std::fprintf(stderr, "geo2: %s used from a thread that does not own it; give each thread its own copy (clone)\n",
               what ? what : "object");
  std::abort();
}

} // namespace Rux::geo2
