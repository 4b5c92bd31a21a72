#pragma once
// Geometry block files are told apart by the use they serve: line planning, backgrounds, design
// models, annotations, vertical and shift models, areas, contours. Each use is a kind with one bit
// value and one extension; a set of kinds is their bitwise or, and 4096 also stands for a file
// whose kind is not recognised. Here are the kind table, the dialog filters built from it and the
// readers that turn a file or a stream into the CAD model.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "libraries/cad/primitive.h"

namespace Rux::ylm
{

constexpr std::int32_t kind_line_planning = 1;
constexpr std::int32_t kind_background = 2;
constexpr std::int32_t kind_design_model = 4;
constexpr std::int32_t kind_annotation = 8;
constexpr std::int32_t kind_vertical_model = 16;
constexpr std::int32_t kind_shift_model = 32;
constexpr std::int32_t kind_areas = 64;
constexpr std::int32_t kind_contours = 128;
constexpr std::int32_t kind_plain = 4096;

// Files from this size on are parsed from the file stream; smaller ones are read whole first.
constexpr std::uint64_t in_memory_limit = 52428800;

// The extension of one kind without the dot; "ylm" for anything but the eight kind bits.
const char* file_extension(std::int32_t kind);
std::u16string file_extension_w(std::int32_t kind);

// The kind of the path's extension, compared without regard to case: 0 for ".ylm", 4096 when the
// path has no extension or an unknown one.
std::int32_t file_kind_from_extension(const std::u16string& path);
std::int32_t file_kind_from_extension(const std::string& path);

// Open/save dialog filters: "Description (*.ext)|*.ext|" per kind of the set, in kind order, or
// for the one kind of the set when a description is given; terminate adds one more "|".
std::string file_dialog_filter(const std::int32_t& kinds, bool terminate, const std::string& description = {});
// The same entries in the form of Qt's file dialogs: "Description (*.ext)" joined by ";;".
std::string file_dialog_filter_qt(std::int32_t kinds, const std::string& description = {});

// Reads the primitives of the file into the group. The file may be a plain geometry block file or
// an SD container holding one (a 10640 record followed by a 1600 record whose payload is the
// stream); an SD container with other records first holds no model and leaves the group as it
// was. Streams below in_memory_limit bytes are read whole first. Raises Rux::file_open_error when the file cannot be opened and the
// payload reader's errors for damaged content; what was read before an error stays in the group.
void read_group(const std::u16string& path, cad::group& group);
void read_group(const std::string& path, cad::group& group);

// The last object block of a geometry block stream as a primitive of its class, or null when the
// stream holds none.
std::unique_ptr<cad::primitive> read_primitive(std::istream& stream);

} // namespace Rux::ylm
