#pragma once
// The register of the data files a reference system needs (the files of its
// grid shifts and of its geoid model): where each was looked for, when, and
// whether it was found, so that the surveyor is told which files are missing
// before a transformation is attempted.

#include <cstdint>
#include <string>
#include <vector>

namespace Rux::geo2
{

enum model_file_status_t : int32_t
{
  model_file_present = 1,
  model_file_not_found = 2,
  model_file_error = 3,
};

// 1 and 2: the first and second file of a grid shift; 3: a height model's file.
enum model_file_kind_t : int32_t
{
  model_file_position_1 = 1,
  model_file_position_2 = 2,
  model_file_height = 3,
};

struct model_file
{
  model_file() = default;
  // Looks the file up in the geodetic data folders now.
  model_file(const std::string& file_name, int32_t kind);

  std::string path;
  int64_t look_up_time = 0;
  int32_t status = 0;
  int32_t kind = 0;
};

class model_file_register
{
public:
  void add(const model_file& record);
  void add(const std::string& file_name, int32_t kind);

  bool find_path(const std::string& path, size_t& index, model_file& record) const;
  bool find_kind(int32_t kind, size_t& index, model_file& record) const;
  std::string path_of_kind(int32_t kind) const;
  int32_t missing_count() const;
  bool position_model_missing() const;
  bool height_model_missing() const;
  std::string missing_message() const;

  const std::vector<model_file>& records() const { return records_; }
  void clear() { records_.clear(); }

private:
  std::vector<model_file> records_;
};

} // namespace Rux::geo2
