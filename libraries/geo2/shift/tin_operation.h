#pragma once
// TIN models as part of a reference system's definition, and the operation
// that applies one. A `shift_tin` names the model file and its format; its
// operation finds the TIN loader registered for the format, reads the network
// and its clip areas, triangulates the points when the file holds no
// triangles, and then subtracts the model value from heights (forward) or adds
// it (reverse). Points outside the model are answered by the area error
// policy with the height-failed flag, never by an unshifted height that looks
// valid.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/loader.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/shift/tin_shift.h"

namespace Rux::geo2
{

// A loader of one TIN file format.
class tin_loader : public loader
{
public:
  tin_loader() = default;
  tin_loader(const tin_loader&) = default;
  ~tin_loader() override = default;

  virtual std::unique_ptr<tin_loader> clone() const = 0;
  // The network and its clip areas; true when a network was read.
  virtual bool read_tin(tin_mesh& mesh, std::vector<Rux::cg::area>& areas) = 0;
};

// Adds a clone of the prototype under the name unless the registry already knows one.
void register_tin_loader(const std::string& name, const tin_loader& prototype);

class shift_tin : public shift
{
public:
  shift_tin();
  shift_tin(const shift_tin&) = default;
  ~shift_tin() override = default;

  std::unique_ptr<operation> create_operation() const override;
  int32_t operation_type() const override;
  std::unique_ptr<shift> clone() const override { return std::make_unique<shift_tin>(*this); }
  virtual bool equals_with_files(const shift& other) const;

  const std::string& file_path() const { return file_name; }
};

class shift_ylm : public shift_tin
{
public:
  explicit shift_ylm(const std::string& file = {});
};

class shift_pro : public shift_tin
{
public:
  explicit shift_pro(const std::string& file = {});
};

class tin_shift_operation : public operation
{
public:
  tin_shift_operation(uint16_t kind, int32_t op_type, std::string format, const std::array<double, 3>& scales,
                      double mask);
  // The model is not copied: the copy reads its own from the other's file.
  tin_shift_operation(const tin_shift_operation& other);
  tin_shift_operation& operator=(const tin_shift_operation&) = delete;
  ~tin_shift_operation() override = default;

  void reset() override {}
  virtual void release() { loader_.reset(); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;

  void set_kind(uint16_t kind);
  void load(const std::string& file_path);
  bool prepare_point(vertex3d& point, uint16_t kind) { return shift.prepare_point(point, kind); }
  const tin_loader* loader() const { return loader_.get(); }

  std::string format_name;
  uint16_t definition_kind = 0;
  std::array<double, 3> scales{1.0, 1.0, 1.0};
  double mask_value = 0.0;
  tin_shift shift;

protected:
  std::unique_ptr<tin_loader> loader_;

private:
  coordinate answer_input(const coordinate& input, coordinate& end);
  // The model's value applied to the point: subtracted forward, added in reverse; false outside.
  bool shift_point(vertex3d& p, uint16_t kind, bool add);
};

class tin_height_operation : public tin_shift_operation
{
public:
  tin_height_operation(uint16_t kind, const std::string& format, const std::array<double, 3>& scales, double mask,
                       const std::string& file_path);
  tin_height_operation(const tin_shift_operation& other);
  tin_height_operation(const tin_height_operation& other)
      : tin_height_operation(static_cast<const tin_shift_operation&>(other))
  {}

  std::unique_ptr<operation> clone() const override { return std::make_unique<tin_height_operation>(*this); }
};

} // namespace Rux::geo2
