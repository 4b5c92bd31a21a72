/*
 * Tracks which datum in the manager's list serves as WGS 84, which one is the reference, and how
 * that reference was found. A lookup tries the cached index, then a search by name tokens; the
 * ensure calls go on to add a standard datum, which create_reference_datum ties to the datum of
 * closest figure. The state is wgs84_index_, kind_ and index_, with -1 for not known. The two
 * indices are positions in the datum list, so they must be reset when that list is emptied.
 */
#include "libraries/geo2/model/coordinate_manager_reference.h"

#include <cmath>
#include <limits>
#include <memory>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/coordinate_manager_datums.h"
#include "libraries/geo2/model/coordinate_manager_face.h"
#include "libraries/geo2/model/coordinate_manager_graph.h"
#include "libraries/geo2/model/coordinate_manager_kinds.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace Rux::geo2
{

namespace
{

const std::vector<std::string>& wgs84_words()
{
  static const std::vector<std::string> words{"WGS", "84"};
  return words;
}

const std::vector<std::string>& grs80_words()
{
  static const std::vector<std::string> words{"GRS", "80"};
  return words;
}

const std::vector<std::string>& itrf_words()
{
  static const std::vector<std::string> words{"ITRF"};
  return words;
}

// A two-digit year: below 20 in this century, else in the last.
int reference_year(int value)
{
  // So 14 gives 2014, 84 gives 1984, and 2011 stays as it is.
  if (value < 20)
    return 2000 + value;
  if (value < 100)
    return 1900 + value;
  return value;
}

} // namespace

void reference_datums::reset()
{
  wgs84_index_ = -1;
  kind_ = -1;
  index_ = -1;
}

// The first successful find fixes the kind; later finds can only supply an index that is still
// missing. A GRS 1980 kind without an index looks up its own datum, because the index passed in
// was found for another kind.
void reference_datums::note_reference(int kind, int index)
{
  if (kind_ == -1)
  {
    if (index >= 0)
    {
      kind_ = kind;
      index_ = index;
    }
  }
  else if (kind_ == kind && index_ < 0)
    index_ = index;
  else if (kind_ == reference_kind::grs80 && index_ < 0)
    index_ = grs80_datum_index(true);
}

// A hit is cached and returned from then on whatever allow_itrf says. A miss stays -1, so the next
// call searches again and can see datums added meanwhile. Each search also reports to
// note_reference, so this lookup can change the reference.
int reference_datums::wgs84_datum_index(bool allow_itrf)
{
  if (wgs84_index_ != -1)
    return wgs84_index_;
  wgs84_index_ = datums_.find_index_by_tokens(wgs84_words(), -1);
  note_reference(reference_kind::wgs84_name, wgs84_index_);
  if (wgs84_index_ == -1 && allow_itrf)
  {
    wgs84_index_ = datums_.find_index_by_tokens(itrf_words(), -1);
    note_reference(reference_kind::itrf_name, wgs84_index_);
  }
  return wgs84_index_;
}

// Searches in the same order as wgs84_datum_index, but leaves the cached index and the reference
// untouched.
int reference_datums::find_wgs84_datum_index(bool allow_itrf) const
{
  if (wgs84_index_ != -1)
    return wgs84_index_;
  const int d = datums_.find_index_by_tokens(wgs84_words(), -1);
  if (d == -1 && allow_itrf)
    return datums_.find_index_by_tokens(itrf_words(), -1);
  return d;
}

int reference_datums::grs80_datum_index(bool allow_itrf) const
{
  const int d = datums_.find_index_by_tokens(grs80_words(), -1);
  if (d == -1 && allow_itrf)
    return datums_.find_index_by_tokens(itrf_words(), -1);
  return d;
}

bool reference_datums::ensure_wgs84_datum(bool allow_itrf)
{
  wgs84_index_ = wgs84_datum_index(allow_itrf);
  if (wgs84_index_ == -1)
  {
    const int c = create_reference_datum(geodetic_datum::wgs84(), true);
    wgs84_index_ = c;
    note_reference(reference_kind::added, c);
  }
  // kind_ can be -1 here when set_reference or force_reference cleared the reference while
  // wgs84_index_ stayed cached. After copy_kind_from, a GRS 1980 kind can also stand without its
  // index. Both cases are completed from the list; if it has no such datum, index_ stays -1.
  if (index_ == -1)
  {
    const int g = grs80_datum_index(allow_itrf);
    if (kind_ == -1 && g >= 0)
    {
      kind_ = reference_kind::grs80;
      index_ = g;
    }
    else if (kind_ == reference_kind::grs80)
      index_ = g;
  }
  return wgs84_index_ >= 0;
}

bool reference_datums::ensure_grs80_datum(bool allow_itrf)
{
  const int g = grs80_datum_index(allow_itrf);
  if (g == -1)
  {
    const geodetic_datum grs(datum_ellipsoid::grs1980(), datum_meridian());
    // With false, create_reference_datum itself leaves kind_ and index_ alone.
    return create_reference_datum(grs, false) >= 0;
  }
  return g >= 0;
}

// The candidates are equally close in figure, so names and then the graph decide. In 2024, names
// numbered 83 and 2011 are 41 and 13 years off, and the second wins. Two names at the best
// distance, or one name without a number, rule out a choice by year.
int reference_datums::choose_tie_candidate(const std::vector<int>& candidates)
{
  if (candidates.size() == 1)
    return candidates.front();
  if (candidates.empty())
    return -1;

  // The year in the datum names: the one nearest to this year wins, when exactly one is.
  const int year = GetCurrentYear();
  bool all_numbered = true;
  int best = -1;
  int best_distance = std::numeric_limits<int>::max();
  int at_best = 0;
  for (int c : candidates)
  {
    const int value = Rux::last_number(datums_.at(c).name, -1);
    if (value < 0)
    {
      all_numbered = false;
      break;
    }
    const int distance = std::abs(reference_year(value) - year);
    if (distance < best_distance)
    {
      best_distance = distance;
      best = c;
      at_best = 1;
    }
    else if (distance == best_distance)
      ++at_best;
  }
  if (all_numbered && at_best == 1)
    return best;

  // The survey datum, else the candidate with the shortest chain to it in the last build's table.
  const int survey = datums_.survey();
  for (int c : candidates)
    if (c == survey)
      return c;
  int chosen = -1;
  size_t fewest = std::numeric_limits<size_t>::max();
  // A candidate without a built chain is passed over, and if none has one the result is -1. The
  // strict comparison keeps the earlier candidate when lengths are equal.
  for (int c : candidates)
    if (const datum_transformation* chain = graph_.built_chain(c, survey))
      if (chain->operations.size() < fewest)
      {
        fewest = chain->operations.size();
        chosen = c;
      }
  return chosen;
}

// Returns the index of the added datum, or the survey datum's when no candidate can be chosen or
// the manager does not add the new one.
int reference_datums::create_reference_datum(const geodetic_datum& reference, bool wgs84)
{
  const double big = std::numeric_limits<double>::max();
  constexpr double same = 2.220446049250313e-16;
  double best_a = big;
  double best_b = big;
  std::vector<int> candidates;
  // The search runs before add_datum, so the new datum cannot be picked as its own closest match.
  for (int i = 0; i < datums_.count(); ++i)
  {
    const datum_ellipsoid& e = datums_.at(i).ellipsoid;
    const double da = std::fabs(e.a - reference.ellipsoid.a);
    const double db = std::fabs(e.b - reference.ellipsoid.b);
    // Both axes must be nearer to give a new best. With the best at 100 m and 100 m, a datum at 50
    // and 60 replaces it, one at 50 and 120 is passed over, and one at 100 and 100 joins as a tie.
    if (da < best_a && db < best_b)
    {
      candidates.assign(1, i);
      best_a = da;
      best_b = db;
    }
    else if (std::fabs(da - best_a) <= same && std::fabs(db - best_b) <= same)
      candidates.push_back(i);
  }
  const int chosen = choose_tie_candidate(candidates);
  if (chosen < 0)
    return datums_.survey();
  const int added = manager_.add_datum(reference);
  if (added < 0)
    return datums_.survey();

  const std::string tied_name = datums_.at(chosen).name;
  // A definition already present between the two names is kept, and then no tie, implicit status
  // or warning is added.
  if (!graph_.find_transformation_definition(reference.name, tied_name))
  {
    null_transformation tie(coordinate_kind::geocentric);
    tie.set_status(status_implicit);
    graph_.add_transformation(reference.name, tied_name, &tie, true);
    datums_.at(added).set_status(status_implicit);
    if (wgs84)
    {
      kind_ = reference_kind::added;
      // While wgs84_index_ is still -1, as on entry from ensure_wgs84_datum, index_ stays empty
      // until the note_reference call there fills it.
      index_ = wgs84_index_;
    }
    // Treating two datums as one is a modelling decision the surveyor must be able to find.
    QLog::Log(QLog::Warning, "geo2: '%s' added to '%s' and taken as equal to datum '%s' (null transformation)",
              reference.name.c_str(), manager_.system_name().c_str(), tied_name.c_str());
  }
  if (wgs84)
  {
    const datum_ellipsoid& e = datums_.at(chosen).ellipsoid;
    const datum_ellipsoid& w = datums_.at(added).ellipsoid;
    // The semi-minor axes of WGS 84 and GRS 1980 differ by about 0.1 mm, so a GRS 1980 based datum
    // passes this 1 mm test. It then becomes the reference, overriding the kind set above.
    if (std::fabs(e.a - w.a) < 0.001 && std::fabs(e.b - w.b) < 0.001)
    {
      kind_ = reference_kind::grs80;
      index_ = chosen;
    }
  }
  return added;
}

geodetic_datum* reference_datums::wgs84_datum()
{
  return datums_.get(wgs84_datum_index(true));
}

// Reads the cached index without searching, unlike wgs84_datum.
std::string reference_datums::wgs84_datum_name()
{
  return datums_.name_of(wgs84_index_);
}

std::string reference_datums::reference_datum_name(bool reference)
{
  return datums_.name_of(reference ? index_ : wgs84_index_);
}

void reference_datums::set_wgs84_datum(const std::string& datum)
{
  wgs84_index_ = datums_.index_of(datum);
  note_reference(reference_kind::wgs84_name, wgs84_index_);
}

// Fills gaps only; a known kind gives way to nothing but -1, which clears the reference. Kinds
// other than GRS 1980 take wgs84_index_, so that has to be set first.
void reference_datums::set_reference(int kind, int index)
{
  if (kind == -1)
  {
    kind_ = -1;
    index_ = -1;
  }
  else if (kind == reference_kind::grs80)
  {
    if (kind_ == -1 && index >= 0)
    {
      kind_ = kind;
      index_ = index;
    }
    else if (kind_ == kind && index_ < 0)
      index_ = index;
  }
  else if (kind_ == -1)
  {
    if (wgs84_index_ >= 0)
    {
      kind_ = kind;
      index_ = wgs84_index_;
    }
  }
  else if (kind_ == kind && index_ < 0)
    index_ = wgs84_index_;
  else if (kind_ == reference_kind::grs80 && index_ < 0)
    index_ = index >= 0 ? index : grs80_datum_index(true);
}

// Overwrites the stored kind and index without the checks of set_reference, even with a negative
// index.
void reference_datums::force_reference(int kind, int index)
{
  if (kind == -1)
  {
    kind_ = -1;
    index_ = -1;
  }
  else if (kind == reference_kind::grs80)
  {
    kind_ = kind;
    index_ = index;
  }
  else
  {
    kind_ = kind;
    index_ = wgs84_index_;
  }
}

// Asking can change the manager: without a WGS 84 index, ensure_wgs84_datum may add a datum.
int reference_datums::reference_kind()
{
  if (wgs84_index_ < 0)
    ensure_wgs84_datum(true);
  return kind_;
}

bool reference_datums::wgs84_is_defined()
{
  if (kind_ == -1)
    ensure_wgs84_datum(true);
  // Depends on the numeric order of the reference_kind values: added and anything below it answer
  // false.
  return kind_ > reference_kind::added;
}

// Null means that no single matrix describes the way to WGS 84; a default-constructed matrix means
// that no step needs one.
std::unique_ptr<transformation_matrix> reference_datums::survey_datum_to_wgs84_matrix()
{
  const geodetic_datum* survey = datums_.survey_datum();
  const geodetic_datum* wgs84 = datums_.get(wgs84_datum_index(true));
  if (!survey || !wgs84)
    return nullptr;
  if (survey == wgs84)
    return std::make_unique<transformation_matrix>();
  const datum_transformation* chain = graph_.path(datums_.survey(), datums_.index_of(wgs84->name));
  if (!chain)
    return nullptr;
  std::vector<std::string> names;
  // Collects the datum names in chain order. Null and matrix steps are let through, while any
  // other kind of step cannot be expressed as a matrix and ends the attempt.
  for (const operation* op : chain->operations)
  {
    if (!op)
      return nullptr;
    if (op->kind == operation_kind::geodetic_datum)
      names.push_back(op->source.datum_name);
    else if (op->kind != operation_kind::null && op->kind != operation_kind::transformation_matrix)
      return nullptr;
  }
  const transformation* helmert = nullptr;
  bool reversed = false;
  int found = 0;
  // Each neighbouring pair is looked up in both directions. For names A, B, C with only C to B
  // stored as a matrix, the pair B, C finds it turned, and the result is its reversed clone.
  for (size_t i = 1; i < names.size(); ++i)
  {
    const transformation* t = graph_.find_transformation(names[i - 1], names[i]);
    bool turned = false;
    if (!t)
    {
      t = graph_.find_transformation(names[i], names[i - 1]);
      turned = true;
    }
    if (!t || t->transformation_kind != transformation_kind::matrix || t->is_identity())
      continue;
    helmert = t;
    reversed = turned;
    ++found;
  }
  if (found == 0)
    return std::make_unique<transformation_matrix>();
  if (found > 1)
    return nullptr;
  std::unique_ptr<transformation> copy = helmert->clone();
  auto* matrix = dynamic_cast<transformation_matrix*>(copy.get());
  if (!matrix)
    return nullptr;
  if (reversed)
    matrix->reverse();
  // Ownership moves to the returned pointer only after the cast has succeeded; until then copy
  // frees the clone on an early return.
  copy.release();
  return std::unique_ptr<transformation_matrix>(matrix);
}

} // namespace Rux::geo2
