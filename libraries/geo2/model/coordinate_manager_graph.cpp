/*
 * Turns the datum list, the transformation definitions and the components into linked operations
 * and carries coordinates along them. build() collects one operation per datum, one per usable
 * definition and the steps inside each datum, then build_path_table() searches breadth first for
 * the chain between each pair of datums. The lists hold bare pointers to operations that datums,
 * definitions and components hand out, so edits go through changed(), which drops a built graph
 * and leaves a pending flag for convert() and path() to act on. A datum's index is its key
 * throughout: in the definitions, the operations, the attached steps and the path table. Building,
 * path() and conversion check the owner thread first.
 */
#include "libraries/geo2/model/coordinate_manager_graph.h"

#include <atomic>
#include <deque>
#include <utility>

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/geo2/model/coordinate_manager_datums.h"
#include "libraries/geo2/model/coordinate_manager_face.h"
#include "libraries/geo2/model/coordinate_manager_kinds.h"
#include "libraries/geo2/model/coordinate_manager_vertical.h"
#include "libraries/geo2/model/engineering_datum.h"
#include "libraries/geo2/model/model_file.h"
#include "libraries/geo2/model/owner_thread.h"
#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace Rux::geo2
{

namespace
{

// These two bits tell heights above a vertical datum from ellipsoidal ones. build() swaps them on
// the ends of a late engineering step: 0x1018 gains 0x20 to make 0x1038, then loses 0x10 to make
// 0x1028.
constexpr uint16_t graph_vertical_bit = 0x20;
constexpr uint16_t graph_ellipsoidal_bit = 0x10;

// Tells the lookups where to search. These kinds are sought among the operations of the
// definitions, while other kinds, apart from the geodetic datum's own, are sought among the
// attached steps.
bool searches_transformations(int32_t op_kind)
{
  switch (op_kind)
  {
  case operation_kind::null:
  case operation_kind::transformation_matrix:
  case operation_kind::transformation_poly:
  case operation_kind::transformation_grid:
  case operation_kind::transformation_geo:
  case operation_kind::norway_offshore: return true;
  default: return false;
  }
}

// Both ends get the same tag and index because the operation stays inside one datum. Operations of
// definitions join two datums and are stamped end by end in build().
void take_graph_owner(operation* op, const std::string& tag, int datum, operation_owner* owner)
{
  op->set_tags(tag);
  op->set_datum_indices(datum);
  op->set_owner(owner);
}

// The tolerance is derived from the kind, so the two are set together; changing the kind alone
// would leave the old kind's tolerance behind.
void set_graph_kind(coordinate& end, uint16_t kind)
{
  end.kind = kind;
  end.tolerance = coordinate::tolerance_for(kind);
}

// Shared by every manager, so that a generation names one state of one graph.
std::atomic<uint64_t> next_graph_generation{1};

} // namespace

// ---- Graph state ----

void operation_graph::drop()
{
  // The operations are only forgotten here, not deleted, since the lists do not own them.
  datum_operations_.clear();
  transformation_operations_.clear();
  path_table_.clear();
  attached_.clear();
  // A fresh number from the shared counter means that two managers never hold the same generation,
  // apart from the 0 of a graph that was never dropped. Relaxed order is enough, as only the
  // uniqueness of the number matters.
  generation_ = next_graph_generation.fetch_add(1, std::memory_order_relaxed);
  // The cached conversion came from the operations that just went.
  manager_.graph_dropped();
}

void operation_graph::changed()
{
  // A graph that was never built has nothing stale, and one already dropped keeps its pending
  // flag, so repeated changes cost nothing more.
  if (!is_built())
    return;
  drop();
  rebuild_pending_ = true;
}

void operation_graph::rebuild()
{
  // A graph nobody has asked for yet stays unbuilt; ensure() is the call that builds it for the
  // first time.
  if (is_built() || rebuild_pending_)
    build();
}

void operation_graph::ensure()
{
  if (!is_built())
    build();
}

// ---- Validation ----

void operation_graph::validate()
{
  // A valid result stands until invalidate() clears it. With no datums nothing is checked and the
  // flag stays as it was.
  if (valid_ || datums_.empty())
    return;
  // Assumed valid first, then cleared by each failure without leaving the function, so one
  // unresolved name does not keep the other definitions from getting their indices. A failed run
  // is repeated at the next call.
  valid_ = true;
  if (!datums_.resolve_survey())
    valid_ = false;
  for (transformation_definition& d : definitions_)
  {
    const int s = datums_.find_index(d.source_datum.name, -1);
    const int t = datums_.find_index(d.target_datum.name, -1);
    if (s >= 0 && t >= 0)
      d.set_datum_indices(s, t);
    else
      valid_ = false;
    if (const transformation* tr = d.get_transformation())
      record_shift_grid(tr->grid_shift());
  }
  record_shift_grid(manager_.system_projection().get_shift_grid());
  for (vertical_datum& v : verticals_.all())
    for (const vertical_model* m : v.models())
    {
      const auto* g = dynamic_cast<const geoid_model*>(m);
      const int variant = m ? m->variant() : 0;
      if (g && g->has_file() && (variant == 1 || variant == 11 || variant == 12))
        manager_.system_model_files().add(g->file_name(), model_file_height);
    }
  for (vertical_datum& v : verticals_.all())
    verticals_.link(v);

  unit_of_measure& linear = manager_.system_linear_unit();
  unit_of_measure& angular = manager_.system_angular_unit();
  // A unit counts as unset only when authority, name and factor are all at these defaults, so a
  // unit that was given in any of the three ways is not overwritten below.
  const auto unset = [](const unit_of_measure& u) { return !u.has_authority() && u.name.empty() && u.factor == 1.0; };
  if (unset(linear))
    if (const map_projection* p = manager_.system_projection().get_map_projection();
        p && p->linear_unit.has_authority())
      linear = unit_of_measure::resolve(p->linear_unit, unit_type::linear);
  if (unset(angular) && datums_.survey() >= 0 && datums_.survey() < datums_.count())
  {
    const unit_of_measure u = datums_.at(datums_.survey()).unit();
    if (u.has_authority())
      angular = unit_of_measure::resolve(u, unit_type::angular);
  }
}

void operation_graph::record_shift_grid(const shift_grid* g)
{
  if (!g)
    return;
  const std::string* files[] = {&g->first_file(), &g->second_file, &g->height_file};
  // The position in the array plus one is the file's type number in the register: 1 for the first
  // file, 2 for the second, 3 for the height file.
  for (int i = 0; i < 3; ++i)
    if (!files[i]->empty())
      manager_.system_model_files().add(*files[i], i + 1);
}

// ---- Building ----

void operation_graph::build()
{
  owner_.check("coordinate manager");
  // Must come before validation and indexing, because it may add a datum to the list that both of
  // them read.
  manager_.ensure_reference_datum();
  validate();
  // Cleared after the calls above, so that a change reported during them is met by this build and
  // does not ask for another.
  rebuild_pending_ = false;
  drop();
  operation_owner& owner = manager_.graph_owner();
  geo2::projection& projection = manager_.system_projection();
  geo2::engineering_datum& engineering = manager_.system_engineering_datum();

  // The exact lookups and the survey index used below are read from what this call refreshes.
  datums_.reindex();

  for (int i = 0; i < datums_.count(); ++i)
    if (operation* op = datums_.at(i).get_operation())
      take_graph_owner(op, datums_.at(i).name, i, &owner);

  // A definition joins two datums only when both names resolve and its transformation yields an
  // operation; anything else would tie it to the wrong datum or leave a null step in a chain.
  std::vector<operation*> usable(definitions_.size(), nullptr);
  // Each definition keeps its slot in `usable`, null when it is left out, so that slot i still
  // belongs to definition i when the path table is built.
  for (size_t i = 0; i < definitions_.size(); ++i)
  {
    transformation_definition& d = definitions_[i];
    const auto resolve = [this](const std::string& n) {
      // The exact name goes first, so that a spelling in another case is accepted only when no
      // datum bears the name as written.
      const int exact = datums_.exact_index(n);
      return exact >= 0 ? exact : datums_.find_index(n, -1);
    };
    int s = resolve(d.source_datum.name);
    int t = resolve(d.target_datum.name);
    if (s < 0 || t < 0)
    {
      QLog::Log(QLog::Warning, "geo2: transformation from '%s' to '%s' left out: %s", d.source_datum.name.c_str(),
                d.target_datum.name.c_str(), s < 0 ? "its source datum is unknown" : "its target datum is unknown");
      continue;
    }
    operation* op = d.get_operation();
    if (op && op->matches_datums(datums_.at(s), datums_.at(t)))
    {
      // Entered the other way round: the definition turns, and its operation is built afresh from
      // the turned transformation.
      d.reverse();
      // The indices must turn with the definition, or the ends stamped below would carry each
      // other's datum.
      std::swap(s, t);
      d.get_transformation()->drop_operation();
      op = d.get_operation();
    }
    // Asked after the turn as well, since the operation built afresh may also be missing.
    if (!op)
    {
      QLog::Log(QLog::Warning, "geo2: transformation from '%s' to '%s' left out: it yields no operation",
                d.source_datum.name.c_str(), d.target_datum.name.c_str());
      continue;
    }
    // build_path_table() reads its edges from these indices, so they are set before it runs.
    d.set_datum_indices(s, t);
    op->set_source_tag(d.source_datum.name);
    op->set_source_datum_index(s);
    op->set_target_tag(d.target_datum.name);
    op->set_target_datum_index(t);
    op->set_owner(&owner);
    usable[i] = op;
  }

  if (datums_.survey() < 0 || datums_.survey() >= datums_.count())
  {
    // Both operation lists are still empty here, so is_built() stays false and the next ensure()
    // tries again.
    valid_ = false;
    return;
  }

  const int s = datums_.survey();
  const std::string survey_name = datums_.at(s).name;
  if (projection.get_map_projection())
    if (operation* op = projection.get_operation())
    {
      take_graph_owner(op, survey_name, s, &owner);
      attached_.add_operation(s, op);
    }
  // An engineering datum without a grid has nothing to apply.
  const bool has_grid = engineering.grid() != nullptr;
  // The flag decides the place of the engineering step: clear, it is attached before the vertical
  // datums; set, after them, with its ends adapted to what they left.
  if (has_grid && !engineering.flag)
    if (operation* op = engineering.get_operation())
    {
      take_graph_owner(op, survey_name, s, &owner);
      attached_.add_operation(s, op);
    }
  bool survey_has_vertical = false;
  for (vertical_datum& v : verticals_.all())
  {
    // A name missing from the map yields the survey datum's index, so such a vertical datum is
    // attached to the survey datum.
    const int d = datums_.index_of(v.geodetic_datum_name());
    v.set_geodetic_datum_index(d);
    if (d < 0)
      continue;
    if (operation* op = v.get_operation())
    {
      take_graph_owner(op, datums_.at(d).name, d, &owner);
      attached_.add_operation(d, op);
      survey_has_vertical = survey_has_vertical || d == s;
    }
  }
  if (has_grid && engineering.flag)
    if (operation* op = engineering.get_operation())
    {
      // After a vertical datum the heights at both ends are heights above it, no longer
      // ellipsoidal: so the step links to the vertical datum's end (0x1024 -> 0x1028).
      for (coordinate* end : {&op->source, &op->target})
        set_graph_kind(*end, survey_has_vertical ? uint16_t((end->kind | graph_vertical_bit) & ~graph_ellipsoidal_bit)
                                                 : uint16_t((end->kind & ~graph_vertical_bit) | graph_ellipsoidal_bit));
      take_graph_owner(op, survey_name, s, &owner);
      attached_.add_operation(s, op);
    }

  // Null operations are kept, so that the position in this list equals the datum's index; the
  // lookups and the path table allow for that.
  for (geodetic_datum& d : datums_.all())
    datum_operations_.push_back(d.get_operation());
  transformation_operations_ = usable;
  build_path_table();
  // A failed link is logged and the build goes on: the path table is already complete and the
  // graph counts as built.
  try
  {
    attached_.link_all();
  }
  catch (const geo_error& e)
  {
    QLog::Log(QLog::Warning, "geo2: the operations inside a datum of '%s' do not link: %s",
              manager_.system_name().c_str(), e.what());
  }
}

// Runs one breadth-first search from each datum and stores a chain for each target. A chain
// alternates datum operations and transformations: with definitions 0-1 and 1-2, the chain from 0
// to 2 is datum 0, definition 0, datum 1, definition 1, datum 2.
void operation_graph::build_path_table()
{
  const int n = datums_.count();
  struct edge
  {
    int other;
    int definition;
  };
  std::vector<std::vector<edge>> incident(size_t(n > 0 ? n : 0));
  for (int i = 0; i < transformation_count(); ++i)
  {
    if (!transformation_operations_[size_t(i)])
      continue;
    const int a = definitions_[size_t(i)].source_datum.index;
    const int b = definitions_[size_t(i)].target_datum.index;
    if (a < 0 || b < 0 || a >= n || b >= n)
      continue;
    // Each definition is an edge in both directions, so a chain may run through it backwards. One
    // that joins a datum to itself is entered once.
    incident[size_t(a)].push_back({b, i});
    if (a != b)
      incident[size_t(b)].push_back({a, i});
  }

  struct step
  {
    int to;
    int definition;
  };
  path_table_.clear();
  // 0 is a datum not met yet, 1 one that is queued, 3 one that is finished. Only 0 lets a datum
  // in, so the first and shortest way to it is never replaced.
  std::vector<unsigned char> mark(size_t(n > 0 ? n : 0));
  std::vector<std::vector<step>> steps(mark.size());
  for (int s = 0; s < n; ++s)
  {
    // Breadth first, first in first out, edges in the order they were added: the first chain met
    // is the one with fewest transformations, and definition order settles ties.
    std::fill(mark.begin(), mark.end(), 0);
    for (auto& p : steps)
      p.clear();
    std::deque<int> queue{s};
    mark[size_t(s)] = 1;
    while (!queue.empty())
    {
      const int u = queue.front();
      queue.pop_front();
      for (const edge& e : incident[size_t(u)])
        if (mark[size_t(e.other)] == 0)
        {
          // The way to the new datum is the way to `u` plus one step, copied because other
          // neighbours of `u` extend it too.
          steps[size_t(e.other)] = steps[size_t(u)];
          steps[size_t(e.other)].push_back({e.other, e.definition});
          mark[size_t(e.other)] = 1;
          queue.push_back(e.other);
        }
      mark[size_t(u)] = 3;
    }
    for (int t = 0; t < n; ++t)
    {
      datum_transformation chain;
      chain.source_datum_index = s;
      // The target starts as the source and moves with each step. A datum that was not reached has
      // no steps, so its chain holds just the source's operation and still ends at the source.
      chain.target_datum_index = s;
      chain.operations.push_back(datum_operations_[size_t(s)]);
      for (const step& st : steps[size_t(t)])
      {
        chain.operations.push_back(transformation_operations_[size_t(st.definition)]);
        chain.operations.push_back(datum_operations_[size_t(st.to)]);
        chain.target_datum_index = st.to;
      }
      path_table_.add(s, chain);
    }
  }
}

datum_transformation* operation_graph::path(int s, int t)
{
  owner_.check("coordinate manager");
  rebuild_if_pending();
  // The chain belongs to the path table, which drop() clears, so the pointer must not be kept
  // across a change or a rebuild.
  return path_table_.find(s, t);
}

// ---- Lookups for operations ----

operation* operation_graph::find_operation(int32_t op_kind, uint16_t kind, int32_t datum)
{
  if (op_kind == operation_kind::geodetic_datum || searches_transformations(op_kind))
  {
    for (operation* op : op_kind == operation_kind::geodetic_datum ? datum_operations_ : transformation_operations_)
      if (operation* found = op ? op->find(op_kind, kind, datum) : nullptr)
        return found;
    return nullptr;
  }
  return attached_.find(op_kind, kind, datum);
}

operation* operation_graph::find_operation(int32_t op_kind, uint16_t kind, const std::string& datum)
{
  const int d = datums_.index_of(datum);
  return d < 0 ? nullptr : find_operation(op_kind, kind, d);
}

operation* operation_graph::find_any_operation(uint16_t kind, int32_t datum)
{
  // Datum operations are tried before transformations and attached steps last; the first match
  // wins.
  for (const auto* list : {&datum_operations_, &transformation_operations_})
    for (operation* op : *list)
      if (operation* found = op ? op->find(kind, datum) : nullptr)
        return found;
  return attached_.find(kind, datum);
}

operation* operation_graph::find_any_operation(uint16_t kind, const std::string& datum)
{
  const int d = datums_.index_of(datum);
  return d < 0 ? nullptr : find_any_operation(kind, d);
}

// Unlike find_operation(), this matches the operation's kind and datum without asking for a
// coordinate kind.
operation* operation_graph::find_operation_of(int32_t op_kind, int32_t datum)
{
  if (op_kind == operation_kind::geodetic_datum || searches_transformations(op_kind))
  {
    for (operation* op : op_kind == operation_kind::geodetic_datum ? datum_operations_ : transformation_operations_)
      if (operation* found = op ? op->find_datum(op_kind, datum) : nullptr)
        return found;
    return nullptr;
  }
  return attached_.operation_for(op_kind, datum);
}

operation* operation_graph::find_operation_of(int32_t op_kind, const std::string& datum)
{
  const int d = datums_.index_of(datum);
  return d < 0 ? nullptr : find_operation_of(op_kind, d);
}

// ---- Conversion along the graph ----

void operation_graph::convert(coordinate& c, int32_t datum, uint16_t kind)
{
  // The special negative indices are not resolved here; the coordinate is left untouched.
  if (datum < 0)
    return;
  owner_.check("coordinate manager");
  rebuild_if_pending();
  // A point bound for another datum is first brought to geographic form, from which the chain
  // starts; one that stays goes straight towards the requested kind.
  attached_.convert_into(c, datum == c.datum_index ? kind : coordinate_kind::geographic);
  // Geographic and geocentric forms are changed by the datum's own operation, found in the chain
  // from the datum to itself. From 0x0112 to 0x1011 the low digits 2 and 1 differ and 2 & 0x03 is
  // not zero, so the chain runs; a projected 0x1014 gives 4 & 0x03 = 0 and does not need it.
  const bool changes_form = (c.kind & 0x0F) != (kind & 0x0F) && (c.kind & 0x03) != 0;
  if (datum != c.datum_index || changes_form)
  {
    if (datum_transformation* chain = path_table_.find(c.datum_index, datum))
      chain->carry(c, datum, kind);
    // No chain leads to the datum, or it stopped short: the point is still another datum's and
    // must not pass for a converted one.
    if (c.datum_index != datum)
    {
      c.clear_status();
      return;
    }
  }
  // The chain ends at the datum, not necessarily at the requested kind; the target's attached
  // steps do the rest, such as its projection.
  attached_.convert_into(c, kind);
}

// ---- Transformation definitions ----

void operation_graph::rename_datum(const std::string& old_name, const std::string& new_name)
{
  for (transformation_definition& d : definitions_)
  {
    if (d.source_datum.name == old_name)
      d.set_datum_names(new_name, d.target_datum.name);
    else if (d.target_datum.name == old_name)
      d.set_datum_names(d.source_datum.name, new_name);
  }
}

int operation_graph::add_transformation(const std::string& source, const std::string& target, transformation* t,
                                        bool copy)
{
  // All refusals come before the first edit, so on -1 from these checks `t` has not been taken
  // over and still belongs to the caller.
  if (!t || source == target)
    return -1;
  const int s = datums_.index_of(source);
  const int g = datums_.index_of(target);
  if (s < 0 || g < 0)
    return -1;
  // Dropped before the edit, because the graph points at operations that come from the definitions
  // about to be altered.
  changed();
  // Taken over when `copy` is clear: the stored definition holds `t` itself.
  transformation_definition* stored = find_transformation_definition(source, target);
  if (stored)
    stored->set_transformation(t, copy);
  else
  {
    transformation_definition definition;
    definition.set_datum_names(source, target);
    definition.set_transformation(t, copy);
    definitions_.push_back(std::move(definition));
    // Fetched after the insertion, which may move the whole list; for the same reason earlier
    // pointers to definitions do not outlive an addition.
    stored = &definitions_.back();
  }
  stored->set_datum_indices(s, g);
  return transformation_index(s, g);
}

int operation_graph::add_transformation_definition(const transformation_definition& definition)
{
  changed();
  transformation_definition* stored =
      find_transformation_definition(definition.source_datum.name, definition.target_datum.name);
  if (stored)
    stored->set_transformation(definition.get_transformation(), true);
  else
  {
    definitions_.push_back(definition);
    stored = &definitions_.back();
  }
  const int s = datums_.index_of(stored->source_datum.name);
  const int g = datums_.index_of(stored->target_datum.name);
  stored->set_datum_indices(s, g);
  // The definition is stored before its names are resolved, so -1 here does not mean that nothing
  // was added.
  return transformation_index(s, g);
}

transformation_definition* operation_graph::find_transformation_definition(const std::string& source,
                                                                           const std::string& target)
{
  // The match is exact and directional: a definition from B to A is not found when A to B is asked
  // for.
  for (transformation_definition& d : definitions_)
    if (d.source_datum.name == source && d.target_datum.name == target)
      return &d;
  return nullptr;
}

transformation* operation_graph::find_transformation(const std::string& source, const std::string& target)
{
  transformation_definition* d = find_transformation_definition(source, target);
  return d ? d->get_transformation() : nullptr;
}

transformation_definition* operation_graph::transformation_at(int index)
{
  return index >= 0 && index < transformation_count() ? &definitions_[size_t(index)] : nullptr;
}

const transformation_definition* operation_graph::transformation_at(int index) const
{
  return index >= 0 && index < transformation_count() ? &definitions_[size_t(index)] : nullptr;
}

int operation_graph::transformation_index(int a, int b) const
{
  if (a < 0 || b < 0)
    return -1;
  // Either direction matches, and the earliest definition in the list wins.
  for (int i = 0; i < transformation_count(); ++i)
  {
    const transformation_definition& d = definitions_[size_t(i)];
    if ((d.source_datum.index == a && d.target_datum.index == b) ||
        (d.source_datum.index == b && d.target_datum.index == a))
      return i;
  }
  return -1;
}

int operation_graph::set_transformation_epoch(double epoch)
{
  int count = 0;
  for (transformation_definition& d : definitions_)
  {
    auto* t = dynamic_cast<transformation_matrix_epoch*>(d.get_transformation());
    // Only transformations that depend on an epoch and have a reference epoch are altered and
    // counted.
    if (!t || t->type == epoch_type::none || t->reference_epoch == 0.0)
      continue;
    if (t->type == epoch_type::specific)
    {
      t->reference_epoch = epoch;
      t->transformation_epoch = epoch;
      t->effective_epoch = epoch;
    }
    else if (epoch != 0.0)
    {
      // The reference epoch is kept. With reference 2010.0 and a given 2020.5, the transformation
      // and effective epochs become 2020.5; a later call with 0.0 clears the stated epoch and
      // takes the current year as the effective one.
      t->type = epoch_type::dependent_stated;
      t->transformation_epoch = epoch;
      t->effective_epoch = epoch;
    }
    else
    {
      t->type = epoch_type::dependent;
      t->transformation_epoch = 0.0;
      t->effective_epoch = GetCurrentDecimalYearUtc();
    }
    t->parameters_changed();
    // The operation built earlier holds the values of the old epoch.
    t->drop_operation();
    ++count;
  }
  // The graph still points at the operations dropped in the loop, so it must be dropped before
  // anything uses it; when nothing was altered it stays as built.
  if (count > 0)
    changed();
  return count;
}

} // namespace Rux::geo2
