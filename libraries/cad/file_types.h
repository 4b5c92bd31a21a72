#pragma once
// The type of a geometry block file (line planning, background, design model, ...) is one kind bit
// (file_kinds.h), stored by name under "FileType" in the root group's custom attributes; a root
// without it is a background. The content decides which types a model may have: these checks walk
// the leaves of a group (its non-group children and those of its subgroups) depth first. Lines and
// areas convert to the survey lines of the planning code here as well.
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/cad/primitive.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::ylm
{

// The name of the first set bit of the mask in the order 1, 4, 8, 16, 32, 64, 128, 2; "Unknown".
std::string kind_name(std::int32_t mask);
// The single bit whose name equals the text without regard to case, 0 for "Unknown", else 4096.
std::int32_t kind_from_name(const std::string& text);

std::int32_t file_type(const cad::group& root);
std::int32_t file_type_of_file(const std::string& path);
// Stores the name of the mask's type when it differs (ignoring case); true when it changed.
bool set_file_type(cad::primitive& root, std::int32_t mask);
// The same on a file, saved atomically when something changed.
bool set_file_type_of_file(const std::string& path, std::int32_t mask);
// set_file_type_of_file, then the file moves to the extension of the mask; the new path.
// A failed rename raises std::filesystem::filesystem_error.
std::string retype_file(const std::string& path, std::int32_t mask);
// The extension's type equals the stored type and is a type; false on any error.
bool extension_matches_type(const std::string& path);

std::int32_t kind_from_content(const cad::group& root);
std::int32_t possible_kinds(const cad::group& root);
// The same for the model read from a file; reading raises the reader's errors.
std::int32_t kind_from_content_of_file(const std::string& path);
std::int32_t possible_kinds_of_file(const std::string& path);
bool is_annotation(const cad::group& root);

} // namespace Rux::ylm

namespace Rux::cad
{

bool all_lines_or_points(const group& g);
bool has_line_or_point(const group& g);
bool all_areas(const group& g);
bool has_area(const group& g);
bool has_triangle_mesh(const group& g);
bool is_design_model(const group& g);
bool has_geoid_points_mesh(const group& g);
bool has_bathymetry_layer(const group& g);
// Later children sharing a name become name_1, name_2, ...; the first keeps it.
void make_child_names_unique(group& g);

CSurveyLine line_to_survey_line(const line& l);
// One closed survey line per edge, named "outer edge" or "inner edge".
std::vector<CSurveyLine> area_to_survey_lines(const area& a);

} // namespace Rux::cad
