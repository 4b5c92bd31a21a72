// A geoid model as a reference system's definition describes it (from WKT, catalogues and
// databases): any parameters, the model's file of any content. The registry picks the evaluator by
// the interpolation, the format or the file's extension, gives it the model's parameters and opens
// it; the vertical model built on it carries a height forward and back with a status, never a crash
// or another exception, and copies of the model equal their source.
//
// Input: records of one byte parameter number (taken as signed), one length byte and that many text
// bytes, up to a record of number 127; then x and y (8 bytes each) and the model's file. The file's
// name is always the scratch file's, kept in the scratch folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/fuzz/fuzz_file.h"
#include "libraries/geo2/shift/grid_shift_operation.h"

using namespace Rux::geo2;

namespace
{

// The library's own height grid over the model's file and its settings.
class grid_height_model : public operation_builder
{
public:
  explicit grid_height_model(const geoid& g) : model(g) {}
  std::unique_ptr<operation> create_operation() const override
  {
    const std::string folder = model.model_folder();
    const std::string path = folder.empty() ? model.model_file() : folder + "/" + model.model_file();
    return std::make_unique<grid_height_operation>(
        geoid::input_kind(model.coordinate_unit_code()), model.interpolation() == 1 ? 1 : 0, 0,
        grid_format_name(model.grid_format()), model.scale_factors(), model.data_mask(), path);
  }
  int32_t built_kind() const override { return operation_kind::grid_height; }

private:
  const geoid& model;
};

class grid_geoid : public geoid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<grid_geoid>(*this); }
  std::unique_ptr<operation_builder> create_height_model() const override
  {
    return std::make_unique<grid_height_model>(*this);
  }
};

void fill(geoid_evaluator_registry& r)
{
  for (const char* name : {"bilinear", "spline", "tin"})
    r.register_evaluator(name, new grid_geoid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool filled = [] {
    geoid_evaluator_registry::destroy_registry();
    geoid_evaluator_registry::set_filler(fill);
    return true;
  }();
  (void)filled;

  grid_model_item::parameter_list list;
  size_t at = 0;
  while (at + 2 <= size && data[at] != 127)
  {
    const int32_t number = static_cast<int8_t>(data[at]);
    const size_t length = data[at + 1];
    at += 2;
    const size_t take = length < size - at ? length : size - at;
    list.emplace_back(number, std::string(reinterpret_cast<const char*>(data + at), take));
    at += take;
  }
  at = std::min(at + 1, size);
  if (size - at < 16)
    return 0;
  double x = 0.0, y = 0.0;
  std::memcpy(&x, data + at, 8);
  std::memcpy(&y, data + at + 8, 8);
  at += 16;
  grid_model_parameters parameters(list);
  // The model's file is the scratch file, under the extension the definition gave where a file
  // name can carry it (one with a '/' or a NUL names no file of the folder: the file keeps none).
  std::string file = parameters.model_file();
  const size_t dot = file.rfind('.');
  std::string extension = dot == std::string::npos || file.size() - dot > 8 ? std::string() : file.substr(dot);
  if (extension.find_first_of(std::string("/\0", 2)) != std::string::npos)
    extension.clear();
  const std::string path = fuzz_file("geoid_registry" + extension, data + at, size - at);
  parameters.set_model_folder("", false);
  parameters.set_model_file(path, false);

  const std::unique_ptr<geoid> evaluator = geoid_evaluator_registry::instance().create_geoid_evaluator(parameters);
  if (parameters.model_code() == -1 && evaluator)
    std::abort();
  try
  {
    geoid_model model(parameters, "fuzz", -1, grid_model_geoid);
    const geoid_model copy(model);
    if (!copy.equals(model) || copy.is_valid() != model.is_valid())
      std::abort();
    (void)model.accuracy();
    if (std::unique_ptr<operation> op = model.create_operation())
    {
      const coordinate out = op->forward(coordinate("", op->source.kind, {x, y, 10.0}));
      (void)op->reverse(out);
    }
  }
  catch (const geo_error&)
  {}
  fuzz_clear();
  return 0;
}
