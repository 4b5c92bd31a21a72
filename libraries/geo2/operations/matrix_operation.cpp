/*
 * Runs a datum shift between geocentric ends in either direction, and chains transforms into one.
 * The operation derives its reverse transform from the forward one when that is set, so a
 * conversion only has to pick the one for its direction. Each conversion leaves its input and
 * result in the inherited source and target, and a later call can be answered from that pair.
 * combine owns its steps and passes a point through them in order.
 */
#include "libraries/geo2/operations/matrix_operation.h"

#include <algorithm>

#include "libraries/geo2/model/transformation.h"

namespace Rux::geo2
{

namespace
{

constexpr uint16_t geocentric_metres = 0x1011;

std::unique_ptr<transform> inverse_of(const transform* t)
{
  return t ? t->inverse() : nullptr;
}

} // namespace

transformation_matrix_operation::transformation_matrix_operation(std::unique_ptr<transform> forward)
    : transformation_operation(4, geocentric_metres, std::string(), std::string())
{
  set_transform(std::move(forward));
}

transformation_matrix_operation::transformation_matrix_operation(const transformation& t)
    : transformation_matrix_operation(t.create_transform())
{}

// The inverse is cloned as well, not derived again, and the copy shares no transform with the
// original.
transformation_matrix_operation::transformation_matrix_operation(const transformation_matrix_operation& other)
    : transformation_operation(other), forward_(other.forward_ ? other.forward_->clone() : nullptr),
      reverse_(other.reverse_ ? other.reverse_->clone() : nullptr)
{}

void transformation_matrix_operation::set_transform(std::unique_ptr<transform> forward)
{
  // The old inverse goes first: if inverting the new transform raises, reverse() then throws
  // instead of applying the inverse of an earlier transform.
  reverse_.reset();
  forward_ = std::move(forward);
  // A singular matrix raises here, before the operation is used.
  reverse_ = inverse_of(forward_.get());
}

void transformation_matrix_operation::reset()
{
  forward_.reset();
  reverse_.reset();
}

coordinate transformation_matrix_operation::forward(const coordinate& input)
{
  if (!forward_)
    throw invalid_transformation(input.point);
  if (!source_matches(input))
  {
    return answer_invalid_input(input, target);
  }
  if (!needs_forward(input.point))
    return target;
  source.point = input.point;
  source.status = status_holds_point;
  // A recorder, when set, supplies the result through note, which is told the direction (true for
  // forward); the transform is not applied here.
  target.point = recorder ? recorder->note(*this, true, input.point) : forward_->apply(input.point);
  target.status = status_holds_point;
  return target;
}

coordinate transformation_matrix_operation::reverse(const coordinate& input)
{
  if (!reverse_)
    throw invalid_transformation(input.point);
  if (!target_matches(input))
  {
    return answer_invalid_input(input, source);
  }
  if (!needs_reverse(input.point))
    return source;
  target.point = input.point;
  target.status = status_holds_point;
  source.point = recorder ? recorder->note(*this, false, input.point) : reverse_->apply(input.point);
  source.status = status_holds_point;
  return source;
}

bool transformation_matrix_operation::append_flat_form(bool forward, flat_steps* steps) const
{
  // With null `steps` the call only tells whether this direction has a transform; otherwise a
  // clone is appended and this operation keeps its own.
  const transform* t = forward ? forward_.get() : reverse_.get();
  if (!t)
    return false;
  if (steps)
    steps->push_back(t->clone());
  return true;
}

combine::combine(const std::vector<const transform*>& sequence)
{
  assign(sequence);
}

// An argument whose static type is combine selects the copy constructor instead, which copies its
// steps one by one; through a plain transform reference it becomes a single nested step.
combine::combine(const transform& a)
{
  append(a);
}

combine::combine(const transform& a, const transform& b) : combine(std::vector<const transform*>{&a, &b})
{}

combine::combine(const transform& a, const transform& b, const transform& c)
    : combine(std::vector<const transform*>{&a, &b, &c})
{}

combine::combine(const transform& a, const transform& b, const transform& c, const transform& d)
    : combine(std::vector<const transform*>{&a, &b, &c, &d})
{}

combine::combine(const transform& a, const transform& b, const transform& c, const transform& d, const transform& e)
    : combine(std::vector<const transform*>{&a, &b, &c, &d, &e})
{}

combine::combine(const combine& other) : transform(other)
{
  for (const auto& step : other.steps)
    append(*step);
}

vertex3d combine::apply(const vertex3d& p) const
{
  // With no steps the point comes back unchanged.
  vertex3d q = p;
  for (const auto& step : steps)
    q = step->apply(q);
  return q;
}

std::unique_ptr<transform> combine::inverse() const
{
  auto result = std::make_unique<combine>();
  // The step applied last must be undone first: for steps A, B the result applies B's inverse,
  // then A's.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    result->push_back((*it)->inverse());
  return result;
}

void combine::assign(const std::vector<const transform*>& sequence)
{
  steps.clear();
  for (const transform* t : sequence)
    if (t)
      append(*t);
}

void combine::insert(size_t position, std::unique_ptr<transform> step)
{
  // A position past the end appends: with 3 steps, position 10 becomes 3.
  steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(std::min(position, steps.size())), std::move(step));
}

void combine::erase(size_t position)
{
  if (position < steps.size())
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(position));
}

void combine::invert()
{
  for (auto& step : steps)
    step = step->inverse();
  std::reverse(steps.begin(), steps.end());
}

} // namespace Rux::geo2
