/*
 * Chains up to three owned operations into one: an optional projection, a grid shift and a second
 * optional projection. forward and reverse run the whole chain through run_parts and record the
 * pair at the outer ends, while walk_up and walk_down enter it at a given node and stop as soon as
 * the wanted reference is reached. Searches, value queries and owner changes go to this operation
 * first and then to its parts. Node numbers from number_nodes must be in place before a walk,
 * since they decide which parts run.
 */
#include "libraries/geo2/operations/transformation_grid_operation.h"

namespace Rux::geo2
{

namespace
{
// Bits of a coordinate's kind, tested in bring_to_end_kind; the geographic radians kind 274 (256 +
// 16 + 2), for instance, has the second set and the first clear.
constexpr uint16_t grid_chain_geocentric_bit = 0x01;
constexpr uint16_t grid_chain_geographic_bit = 0x02;
} // namespace

// Takes ownership of the raw pointer; a null grid is accepted here, but forward and reverse then
// throw invalid_transformation.
transformation_grid_operation::transformation_grid_operation(operation* grid_)
    : transformation_operation(operation_kind::transformation_grid, side_kind, std::string(), std::string()),
      grid(grid_)
{}

transformation_grid_operation::transformation_grid_operation(operation* pre_, operation* grid_, operation* post_)
    : transformation_grid_operation(grid_)
{
  set_projections(pre_, post_);
}

transformation_grid_operation::transformation_grid_operation(const transformation_grid_operation& other)
    : transformation_operation(other), grid(other.grid ? other.grid->clone() : nullptr)
{
  // The projections are copied as a pair or not at all, the same rule set_projections keeps.
  if (other.pre && other.post)
  {
    pre = other.pre->clone();
    post = other.post->clone();
  }
}

void transformation_grid_operation::reset()
{
  pre.reset();
  grid.reset();
  post.reset();
}

void transformation_grid_operation::set_grid(operation* op)
{
  // The grid held before is deleted here, so pointers obtained earlier from parts() or a find must
  // not be used afterwards.
  grid.reset(op);
}

void transformation_grid_operation::set_projections(operation* pre_, operation* post_)
{
  // The projections only make sense as a pair: one without the other would leave the grid's
  // coordinates on one side of the chain. A lone step is adopted and dropped, so it does not leak.
  std::unique_ptr<operation> adopted_pre(pre_);
  // Both pointers are adopted before anything else happens, so every way out of this method frees
  // what was not kept.
  std::unique_ptr<operation> adopted_post(post_);
  pre.reset();
  post.reset();
  if (adopted_pre && adopted_post)
  {
    pre = std::move(adopted_pre);
    post = std::move(adopted_post);
  }
  // Newly adopted projections don't know the owner yet; passing on the current one gives it to all
  // parts.
  set_owner(owner);
}

// Lists the parts that exist in chain order: pre, grid, post. The pointers are borrowed and last
// only until a part is replaced or reset. The order matters to number_nodes, and it also decides
// which part wins when several match a search.
std::vector<operation*> transformation_grid_operation::parts() const
{
  std::vector<operation*> list;
  for (const std::unique_ptr<operation>* part : {&pre, &grid, &post})
    if (*part)
      list.push_back(part->get());
  return list;
}

bool transformation_grid_operation::set_value(const coordinate& c)
{
  bool result = operation::set_value(c);
  for (operation* part : parts())
    result = part->set_value(c);
  return result;
}

void transformation_grid_operation::set_owner(operation_owner* o)
{
  operation::set_owner(o);
  for (operation* part : parts())
    part->set_owner(o);
}

// This operation's own ends are tried before the parts, so an outer match hides an inner one. The
// other find overloads, find_node and find_datum follow the same order and give null when nothing
// matches.
operation* transformation_grid_operation::find(int32_t op_kind, uint16_t k, int32_t datum)
{
  if (operation* found = operation::find(op_kind, k, datum))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find(op_kind, k, datum))
      return found;
  return nullptr;
}

operation* transformation_grid_operation::find(int32_t op_kind, uint16_t k, const std::string& tag)
{
  if (operation* found = operation::find(op_kind, k, tag))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find(op_kind, k, tag))
      return found;
  return nullptr;
}

operation* transformation_grid_operation::find(uint16_t k, int32_t datum)
{
  if (operation* found = operation::find(k, datum))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find(k, datum))
      return found;
  return nullptr;
}

operation* transformation_grid_operation::find(uint16_t k, const std::string& tag)
{
  if (operation* found = operation::find(k, tag))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find(k, tag))
      return found;
  return nullptr;
}

operation* transformation_grid_operation::find_node(int32_t node)
{
  if (operation* found = operation::find_node(node))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find_node(node))
      return found;
  return nullptr;
}

operation* transformation_grid_operation::find_datum(int32_t op_kind, int32_t datum)
{
  if (operation* found = operation::find_datum(op_kind, datum))
    return found;
  for (operation* part : parts())
    if (operation* found = part->find_datum(op_kind, datum))
      return found;
  return nullptr;
}

int32_t transformation_grid_operation::number_nodes(int32_t first)
{
  // The parts' nodes lie between this operation's two, so a walk entering at any node finds
  // the part it belongs to.
  source_node = first;
  // If each part takes two numbers and first is 10, the source is 10, pre has 11 and 12, grid 13
  // and 14, post 15 and 16, the target is 17 and 18 is returned as the next free number. Without
  // projections the grid has 11 and 12, the target is 13 and 14 is returned.
  int32_t next = first + 1;
  for (operation* part : parts())
    next = part->number_nodes(next);
  target_node = next;
  return target_node + 1;
}

void transformation_grid_operation::bring_to_end_kind(coordinate& c, const coordinate& end)
{
  // Equal kinds need no work. An end with neither bit set leaves the coordinate as it is, and the
  // geocentric bit is tested first, so it decides when both are set.
  if (end.kind == c.kind)
    return;
  // The base conversion handles both directions (geocentric and geographic ends); this class's
  // own only converts towards a geocentric end.
  if (end.kind & grid_chain_geocentric_bit)
    transformation_operation::adapt_to_end(c, end);
  else if (end.kind & grid_chain_geographic_bit)
    operation::adapt_to_end(c, end);
}

// Both projections have their source on the outer side and their target next to the grid. Going
// forward, pre therefore runs forward and post in reverse; going back, post runs forward and pre
// in reverse. The caller must have made sure that the grid exists.
coordinate transformation_grid_operation::run_parts(coordinate w, bool forward_direction)
{
  if (forward_direction)
  {
    if (pre)
    {
      pre->adapt_to_end(w, pre->source);
      w = pre->forward(w);
    }
    else
      // Without a projection the grid may still work in another kind of coordinate (a
      // geographic grid between geocentric sides): the point is brought to it first.
      grid->adapt_to_end(w, grid->source);
    w = grid->forward(w);
    // A point the grid has flagged skips the last projection, so its status reaches the caller
    // unchanged.
    if (post && w.holds_point())
      w = post->reverse(w);
  }
  else
  {
    if (post)
    {
      post->adapt_to_end(w, post->source);
      w = post->forward(w);
    }
    else
      grid->adapt_to_end(w, grid->target);
    w = grid->reverse(w);
    if (pre && w.holds_point())
      w = pre->reverse(w);
  }
  return w;
}

coordinate transformation_grid_operation::forward(const coordinate& input)
{
  if (!grid)
    throw invalid_transformation(input.point);
  if (!source_matches(input))
    return answer_invalid_input(input, target);
  if (!needs_forward(input.point))
    return target;
  // Copying the end gives the working point its name, datum index and kind; only the point and
  // status are then replaced.
  coordinate w = source;
  w.point = input.point;
  w.status = status_holds_point;
  w = run_parts(w, true);
  if (!w.holds_point())
  {
    // A point the grid does not cover (flagged by the grid's policy) is answered as flagged,
    // never as a computed pair.
    source.status = 0;
    target.point = w.point;
    target.status = w.status;
    return target;
  }
  // The last part may leave the point in another kind than the target's, so it is adapted before
  // it is stored.
  adapt_to_end(w, target);
  // Both sides are set only now: a part that throws leaves no pair behind that a repeated
  // point would take for a computed result.
  source.point = input.point;
  source.status = status_holds_point;
  return store(target, w.point);
}

coordinate transformation_grid_operation::reverse(const coordinate& input)
{
  if (!grid)
    throw invalid_transformation(input.point);
  if (!target_matches(input))
    return answer_invalid_input(input, source);
  if (!needs_reverse(input.point))
    return source;
  // The way back starts with the target's labels, and run_parts then takes the parts from post to
  // pre.
  coordinate w = target;
  w.point = input.point;
  w.status = status_holds_point;
  w = run_parts(w, false);
  if (!w.holds_point())
  {
    // A point the grid does not cover (flagged by the grid's policy) is answered as flagged,
    // never as a computed pair.
    target.status = 0;
    source.point = w.point;
    source.status = w.status;
    return source;
  }
  adapt_to_end(w, source);
  target.point = input.point;
  target.status = status_holds_point;
  return store(source, w.point);
}

// Carries `c` towards the target, running only the parts whose entry node is not below node_limit.
// With the nodes 10 to 17 from the example in number_nodes and a limit of 13, pre (entry 11) is
// skipped while grid (13) and post (16) run. Returns true once `c` is in the reference asked for,
// possibly halfway; false means that the walk may go on from `c` or, if it holds no point, that it
// ended at the grid.
template <typename Key>
bool transformation_grid_operation::walk_up(coordinate& c, int32_t node_limit, const Key& key, uint16_t k)
{
  // The whole operation lies below the limit, so `c` is not moved and only compared.
  if (target_node < node_limit)
    return c.same_reference(key, k);
  if (pre && pre->source_node >= node_limit)
  {
    pre->adapt_to_end(c, pre->source);
    c = pre->forward(c);
    if (c.same_reference(key, k))
      return true;
  }
  if (grid && grid->source_node >= node_limit)
  {
    c = grid->forward(c);
    // A point the grid does not cover goes no further, and leaves no pair behind.
    if (!c.holds_point())
      return false;
    if (c.same_reference(key, k))
      return true;
  }
  // post is entered at its target node when going up, because it runs in reverse here; hence the
  // test on target_node, where pre and grid test source_node.
  if (post && post->target_node >= node_limit)
  {
    c = post->reverse(c);
    post->adapt_to_end(c, post->source);
  }
  bring_to_end_kind(c, target);
  // Only a walk that gets this far records a value at the target; a match inside the chain has
  // returned earlier and leaves the outer end as it was.
  store(target, c.point);
  return c.same_reference(key, k);
}

// Mirror of walk_up: the parts run from post to pre, and a part runs only if its entry node is not
// above node_limit. With the same example nodes and a limit of 14, post (entry 15) is skipped
// while grid (14) and pre (12) run in reverse.
template <typename Key>
bool transformation_grid_operation::walk_down(coordinate& c, int32_t node_limit, const Key& key, uint16_t k)
{
  if (node_limit < source_node)
    return c.same_reference(key, k);
  if (post && node_limit >= post->source_node)
  {
    post->adapt_to_end(c, post->source);
    c = post->forward(c);
    if (c.same_reference(key, k))
      return true;
  }
  if (grid && node_limit >= grid->target_node)
  {
    c = grid->reverse(c);
    // A point the grid does not cover goes no further, and leaves no pair behind.
    if (!c.holds_point())
      return false;
    if (c.same_reference(key, k))
      return true;
  }
  if (pre && node_limit >= pre->target_node)
  {
    c = pre->reverse(c);
    pre->adapt_to_end(c, pre->source);
  }
  // pre may end in another kind than this operation's source, which has to be matched before the
  // value is stored there.
  bring_to_end_kind(c, source);
  store(source, c.point);
  return c.same_reference(key, k);
}

bool transformation_grid_operation::propagate_up(coordinate& c, int32_t node_limit, int32_t datum, uint16_t k)
{
  // The index and tag overloads share one walk, so both take the same path and differ only in the
  // key that same_reference compares.
  return walk_up(c, node_limit, datum, k);
}

bool transformation_grid_operation::propagate_up(coordinate& c, int32_t node_limit, const std::string& tag, uint16_t k)
{
  return walk_up(c, node_limit, tag, k);
}

bool transformation_grid_operation::propagate_down(coordinate& c, int32_t node_limit, int32_t datum, uint16_t k)
{
  return walk_down(c, node_limit, datum, k);
}

bool transformation_grid_operation::propagate_down(coordinate& c, int32_t node_limit, const std::string& tag,
                                                   uint16_t k)
{
  return walk_down(c, node_limit, tag, k);
}

// A value at an inner node counts as well, so true does not mean that one of the outer ends holds
// it; valued_coordinate looks in the same order to fetch it.
bool transformation_grid_operation::has_value(int32_t datum, uint16_t k) const
{
  if (operation::has_value(datum, k))
    return true;
  for (operation* part : parts())
    if (part->has_value(datum, k))
      return true;
  return false;
}

bool transformation_grid_operation::has_value(const std::string& tag, uint16_t k) const
{
  if (operation::has_value(tag, k))
    return true;
  for (operation* part : parts())
    if (part->has_value(tag, k))
      return true;
  return false;
}

bool transformation_grid_operation::matches(int32_t datum, uint16_t k) const
{
  if (operation::matches(datum, k))
    return true;
  for (operation* part : parts())
    if (part->matches(datum, k))
      return true;
  return false;
}

bool transformation_grid_operation::matches(const std::string& tag, uint16_t k) const
{
  if (operation::matches(tag, k))
    return true;
  for (operation* part : parts())
    if (part->matches(tag, k))
      return true;
  return false;
}

void transformation_grid_operation::clear_values()
{
  operation::clear_values();
  for (operation* part : parts())
    part->clear_values();
}

size_t transformation_grid_operation::valued_nodes(std::vector<int32_t>& list) const
{
  // The same list is passed to every part, and the sum of their counts is returned.
  size_t added = operation::valued_nodes(list);
  for (operation* part : parts())
    added += part->valued_nodes(list);
  return added;
}

coordinate transformation_grid_operation::valued_coordinate(int32_t datum, uint16_t k) const
{
  // Each candidate is asked with has_value first, so the exception at the end is reached only when
  // neither this operation nor a part holds a value for the datum and kind.
  if (operation::has_value(datum, k))
    return operation::valued_coordinate(datum, k);
  for (operation* part : parts())
    if (part->has_value(datum, k))
      return part->valued_coordinate(datum, k);
  throw undefined_result();
}

bool transformation_grid_operation::needs_datum_conversion(const geodetic_datum& source_datum,
                                                           const geodetic_datum& target_datum) const
{
  // With a projection in the chain the grid's own answer is not asked for: conversion is needed
  // here, and matches_datums says no for the same case. Without a grid the two answers are the
  // same as with a projection.
  if (pre || post)
    return true;
  return grid ? grid->needs_datum_conversion(source_datum, target_datum) : true;
}

bool transformation_grid_operation::matches_datums(const geodetic_datum& source_datum,
                                                   const geodetic_datum& target_datum) const
{
  if (pre || post)
    return false;
  return grid ? grid->matches_datums(source_datum, target_datum) : false;
}

void transformation_grid_operation::set_source_datum_index(int32_t datum)
{
  operation::set_source_datum_index(datum);
  // pre lies wholly on the source side of the grid, so both its ends take the source datum, while
  // the grid takes it at its source end only.
  if (pre)
    pre->set_datum_indices(datum);
  if (grid)
    grid->set_source_datum_index(datum);
}

void transformation_grid_operation::set_source_tag(const std::string& tag)
{
  operation::set_source_tag(tag);
  if (pre)
    pre->set_tags(tag);
  if (grid)
    grid->set_source_tag(tag);
}

void transformation_grid_operation::set_target_datum_index(int32_t datum)
{
  operation::set_target_datum_index(datum);
  // On the target side the grid changes one end and post both, since post lies wholly beyond the
  // grid.
  if (grid)
    grid->set_target_datum_index(datum);
  if (post)
    post->set_datum_indices(datum);
}

void transformation_grid_operation::set_target_tag(const std::string& tag)
{
  operation::set_target_tag(tag);
  if (grid)
    grid->set_target_tag(tag);
  // As with the datum index, the tag goes to post as a whole; pre keeps the source's tag.
  if (post)
    post->set_tags(tag);
}

} // namespace Rux::geo2
