#include "libraries/geo2/operations/flat_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"

namespace Rux::geo2
{

namespace
{

// Within a block the steps run over every point in turn while the block stays in the first-level
// cache.
constexpr size_t flat_block = 256;

// Tag 1 is the path's input and tag k + 2 the result of note k; a tag sits in all three
// coordinates, so that a step that changed one of them could not pass for one that kept it.
class flat_path_recorder final : public flat_recorder
{
public:
  struct noted
  {
    const operation* op;
    bool forward;
    size_t input;
  };

  vertex3d note(const operation& op, bool forward, const vertex3d& input) override
  {
    notes.push_back({&op, forward, tag_of(input)});
    const double tag = double(notes.size() + 1);
    return {tag, tag, tag};
  }
  void refuse() override { refused = true; }

  // 0 for a value that is not a tag.
  size_t tag_of(const vertex3d& p) const
  {
    if (!(p.x == p.y && p.y == p.z && p.x >= 1.0 && p.x <= double(notes.size() + 1) && p.x == std::floor(p.x)))
      return 0;
    return size_t(p.x);
  }

  std::vector<noted> notes;
  bool refused = false;
};

// Hands the recorder to the operations for the recorded walk and takes it back, with the
// manager's conversion cache empty on both sides: the tags must neither be answered from an
// earlier point nor answer a later one.
class flat_recording
{
public:
  flat_recording(coordinate_manager& m, const std::vector<operation*>& ops, flat_recorder* r) : manager_(m), ops_(ops)
  {
    manager_.clear_conversion_state();
    for (operation* op : ops_)
      op->recorder = r;
  }
  ~flat_recording()
  {
    for (operation* op : ops_)
      op->recorder = nullptr;
    manager_.clear_conversion_state();
  }
  flat_recording(const flat_recording&) = delete;
  flat_recording& operator=(const flat_recording&) = delete;

private:
  coordinate_manager& manager_;
  const std::vector<operation*>& ops_;
};

bool flat_point_is_finite(const vertex3d& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

void flat_path::clear()
{
  steps_.clear();
  manager_ = nullptr;
  generation_ = 0;
  built_ = false;
  usable_ = false;
}

bool flat_path::is_current(const coordinate_manager& m, const transform_path& path) const
{
  return built_ && manager_ == &m && generation_ == m.graph_generation() && source_datum_ == path.source.datum_index &&
         target_datum_ == path.target.datum_index && source_kind_ == path.source.kind &&
         target_kind_ == path.target.kind && source_units_ == path.source_units && target_units_ == path.target_units;
}

bool flat_path::build(coordinate_manager& m, const transform_path& path)
{
  clear();
  built_ = true;
  manager_ = &m;
  source_datum_ = path.source.datum_index;
  target_datum_ = path.target.datum_index;
  source_kind_ = path.source.kind;
  target_kind_ = path.target.kind;
  source_units_ = path.source_units;
  target_units_ = path.target_units;
  const auto finish = [&](bool flat) {
    // Read after the walk, which builds a graph whose rebuild was pending.
    generation_ = m.graph_generation();
    usable_ = flat;
    if (!flat)
      steps_.clear();
    return flat;
  };
  const int32_t s = path.source.datum_index;
  const int32_t t = path.target.datum_index;
  if (s < 0 || t < 0)
    return finish(false);

  // Every operation the walk may use: the chain between the datums and the operations inside each
  // end's datum. Each must have a flat form, so that every step the walk computes is noted.
  std::vector<operation*> used;
  if (const datum_transformation* chain = m.path(s, t))
    used = chain->operations;
  for (const int32_t d : {s, t})
    if (const auto it = m.attached_operations().entries.find(d); it != m.attached_operations().entries.end())
      used.insert(used.end(), it->second.operations.begin(), it->second.operations.end());
  for (const operation* op : used)
    if (!op || !op->append_flat_form(true, nullptr) || !op->append_flat_form(false, nullptr))
      return finish(false);

  flat_path_recorder recorder;
  size_t tag = 0;
  {
    const flat_recording on(m, used, &recorder);
    transform_path bare = path;
    bare.source_units = 0;
    bare.target_units = 0;
    try
    {
      m.convert_with_context({1.0, 1.0, 1.0}, bare);
    }
    catch (...)
    {
      return finish(false);
    }
    // What the coordinate transform asks of a conversion's result.
    const coordinate& out = m.output_coordinate();
    if (recorder.refused || !out.holds_point() || out.datum_index != t || out.kind != path.target.kind)
      return finish(false);
    tag = recorder.tag_of(out.point);
  }
  if (tag == 0)
    return finish(false);
  // From the result back to the input: each note's input is an earlier tag.
  std::vector<size_t> order;
  while (tag > 1)
  {
    const size_t k = tag - 2;
    order.push_back(k);
    tag = recorder.notes[k].input;
    if (tag == 0)
      return finish(false);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (!recorder.notes[*it].op->append_flat_form(recorder.notes[*it].forward, &steps_))
      return finish(false);
  return finish(true);
}

void flat_path::run_block(const coordinate_manager& m, vertex3d* points, uint8_t* converted, size_t count) const
{
  std::fill(converted, converted + count, uint8_t(1));
  if (source_units_ != 0)
    for (size_t i = 0; i < count; ++i)
      m.to_base_units(source_units_, points[i]);
  for (const std::unique_ptr<transform>& step : steps_)
  {
    const transform& t = *step;
    size_t i = 0;
    while (i < count)
    {
      // A step that raises fails its point, as the walk fails the conversion; the rest go on.
      try
      {
        for (; i < count; ++i)
          if (converted[i])
            points[i] = t.apply(points[i]);
      }
      catch (...)
      {
        converted[i] = 0;
        ++i;
      }
    }
  }
  if (target_units_ != 0)
    for (size_t i = 0; i < count; ++i)
      if (converted[i])
        m.from_base_units(target_units_, points[i]);
  for (size_t i = 0; i < count; ++i)
    if (!converted[i] || !flat_point_is_finite(points[i]))
    {
      converted[i] = 0;
      points[i] = {0.0, 0.0, 0.0};
    }
}

size_t flat_path::run(const coordinate_manager& m, vertex3d* points, uint8_t* converted, size_t count) const
{
  uint8_t local[flat_block];
  size_t done = 0;
  for (size_t first = 0; first < count; first += flat_block)
  {
    const size_t n = std::min(flat_block, count - first);
    uint8_t* flags = converted ? converted + first : local;
    run_block(m, points + first, flags, n);
    done += size_t(std::count(flags, flags + n, uint8_t(1)));
  }
  return done;
}

} // namespace Rux::geo2
