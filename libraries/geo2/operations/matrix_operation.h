#pragma once
// The operation that applies a datum transformation's transform (a Helmert affine, a polynomial)
// between two geocentric ends, and `combine`, a transform made of owned steps applied in order.

#include <memory>
#include <vector>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::geo2
{

class transformation;

class transformation_matrix_operation : public transformation_operation
{
public:
  // Adopts `forward` (may be null) and keeps its inverse for the reverse direction.
  explicit transformation_matrix_operation(std::unique_ptr<transform> forward = nullptr);
  explicit transformation_matrix_operation(const transformation& t);
  transformation_matrix_operation(const transformation_matrix_operation& other);
  transformation_matrix_operation& operator=(const transformation_matrix_operation&) = delete;
  ~transformation_matrix_operation() override = default;

  void set_transform(std::unique_ptr<transform> forward);
  // Drops both transforms; forward and reverse then raise until a new one is set.
  void reset() override;

  std::unique_ptr<operation> clone() const override { return std::make_unique<transformation_matrix_operation>(*this); }
  coordinate forward(const coordinate& input) override;
  coordinate reverse(const coordinate& input) override;
  bool append_flat_form(bool forward, flat_steps* steps) const override;

  const transform* forward_transform() const { return forward_.get(); }
  const transform* reverse_transform() const { return reverse_.get(); }

private:
  std::unique_ptr<transform> forward_;
  std::unique_ptr<transform> reverse_;
};

class combine : public transform
{
public:
  combine() = default;
  // Clones of the given steps.
  explicit combine(const std::vector<const transform*>& steps);
  // Clones the steps, in argument order.
  explicit combine(const transform& a);
  combine(const transform& a, const transform& b);
  combine(const transform& a, const transform& b, const transform& c);
  combine(const transform& a, const transform& b, const transform& c, const transform& d);
  combine(const transform& a, const transform& b, const transform& c, const transform& d, const transform& e);
  combine(const combine& other);
  combine& operator=(const combine&) = delete;
  ~combine() override = default;

  vertex3d apply(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<combine>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return steps.empty() ? 0 : steps.front()->source_kind(); }
  uint16_t target_kind() const override { return steps.empty() ? 0 : steps.back()->target_kind(); }
  const std::type_info& target_type() const override { return typeid(combine); }
  int32_t method_code() const override { return 0; }
  std::string method_name() const override { return {}; }
  uint32_t tag() const override { return make_tag('c', 'o', 'm', 'b'); }

  void assign(const std::vector<const transform*>& sequence);
  void push_back(std::unique_ptr<transform> step) { steps.push_back(std::move(step)); }
  void append(const transform& step) { steps.emplace_back(step.clone()); }
  void insert(size_t position, std::unique_ptr<transform> step);
  void insert(size_t position, const transform& step) { insert(position, step.clone()); }
  void erase(size_t position);
  void clear() { steps.clear(); }
  // In place: every step replaced by its inverse, the order reversed.
  void invert();

  std::vector<std::unique_ptr<transform>> steps;
};

} // namespace Rux::geo2
