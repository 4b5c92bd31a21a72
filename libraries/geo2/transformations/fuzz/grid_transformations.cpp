// Datum transformations whose step is a grid shift, made as a definition names them (a NADCON or
// NTv2 file name of any text, any case, "hpgn" and the extensions anywhere) over files of any
// content. A transformation and its copies agree, and the operation it builds carries a point
// forward and back with a status, never a crash or another exception.
//
// Input: selector byte, x and y (8 bytes each), a name length byte and that many bytes of the name
// that follows the scratch file's own, a byte giving where the first file ends (in 1/255 of the
// rest), then both files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_grid.h"

using namespace Rux::geo2;

namespace
{

// The scratch files are written only where the name kept them: in the scratch folder, under the
// scratch name.
void write_scratch(const std::string& base, const std::string& path, const uint8_t* data, size_t size)
{
  if (path.compare(0, base.size(), base) != 0 || path.find('/', base.size()) != std::string::npos ||
      path.find('\0') != std::string::npos)
    return;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 19)
    return 0;
  double x = 0.0, y = 0.0;
  std::memcpy(&x, data + 1, 8);
  std::memcpy(&y, data + 9, 8);
  size_t at = 17;
  const size_t wanted = data[at++];
  const size_t name_length = std::min<size_t>(wanted, size - at);
  static const RuxFuzzTempFolder folder("tgrid");
  const std::string base = folder.Path() + "/tgrid_";
  const std::string name = base + std::string(reinterpret_cast<const char*>(data + at), name_length);
  at += name_length;
  if (at >= size)
    return 0;
  const size_t rest = size - at - 1;
  const size_t split = rest * data[at] / 255;
  const uint8_t* files = data + at + 1;

  std::unique_ptr<transformation_grid> t;
  switch (data[0] % 4)
  {
  case 0: t = make_nadcon_transformation(name); break;
  case 1: t = make_ntv2_transformation(name); break;
  case 2: t = make_ostn15_transformation(nullptr); break;
  default: t = make_nadcon_transformation((data[0] & 4) ? std::string() : std::string(name.substr(base.size())));
  }
  if (!t)
    return 0;
  if (const shift_grid* s = t->shift())
  {
    write_scratch(base, s->first_file(), files, split);
    write_scratch(base, s->second_file, files + split, rest - split);
  }

  const transformation_grid copy(*t);
  if ((copy.shift() == nullptr) != (t->shift() == nullptr) ||
      (copy.shift() && !copy.shift()->equals_with_files(*t->shift())) || copy.method_code() != t->method_code() ||
      copy.variant_name() != t->variant_name() || copy.is_identity() != t->is_identity())
    std::abort();
  const std::unique_ptr<transformation> clone = t->clone();
  (void)clone->create_transform();
  try
  {
    const std::unique_ptr<operation> op = t->create_operation();
    if (op)
    {
      const uint16_t kind = t->shift() ? t->shift()->kind : 0;
      const coordinate out = op->forward(coordinate("", kind, {x, y, 0.0}));
      (void)op->reverse(out);
    }
  }
  catch (const geo_error&)
  {}
  folder.Clear();
  return 0;
}
