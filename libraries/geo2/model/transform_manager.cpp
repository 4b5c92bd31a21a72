/*
 * Keeps an ordered list of separately allocated coordinate managers, copies them in, hands them
 * out by index and starts their graph builds. Copying a registry copies each manager, so two
 * registries never share one.
 */
#include "libraries/geo2/model/transform_manager.h"

namespace Rux::geo2
{

transform_manager::transform_manager(const transform_manager& other)
{
  append(other);
}

transform_manager& transform_manager::operator=(const transform_manager& other)
{
  if (&other == this)
    return *this;
  // Destroys the managers, so pointers obtained from coordinate_manager_at before an assignment no
  // longer hold.
  managers_.clear();
  append(other);
  return *this;
}

int transform_manager::add(const coordinate_manager& manager)
{
  managers_.push_back(std::make_unique<coordinate_manager>(manager));
  return size() - 1;
}

void transform_manager::append(const transform_manager& other)
{
  // Without this the loop below would add to the very list it walks through.
  if (&other == this)
    return;
  managers_.reserve(managers_.size() + other.managers_.size());
  for (const auto& m : other.managers_)
    add(*m);
}

coordinate_manager* transform_manager::coordinate_manager_at(int index)
{
  return index >= 0 && index < size() ? managers_[static_cast<size_t>(index)].get() : nullptr;
}

const coordinate_manager* transform_manager::coordinate_manager_at(int index) const
{
  return index >= 0 && index < size() ? managers_[static_cast<size_t>(index)].get() : nullptr;
}

void transform_manager::rebuild_all()
{
  for (auto& m : managers_)
    m->build_operations();
}

void transform_manager::refresh_built()
{
  for (auto& m : managers_)
    if (m->is_built())
      m->build_operations();
}

void transform_manager::build_missing()
{
  for (auto& m : managers_)
    if (!m->is_built())
      m->build_operations();
}

bool transform_manager::is_valid() const
{
  // The loop finds no fault in an empty list, so that case has to be refused first.
  if (managers_.empty())
    return false;
  for (const auto& m : managers_)
    if (!m->is_valid())
      return false;
  return true;
}

} // namespace Rux::geo2
