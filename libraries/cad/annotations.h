#pragma once
// Annotations of a CAD primitive: a list of named descriptions with linked files, kept as JSON in
// the primitive's 'info' text under "Annotations". A text that does not parse gives no
// annotations at all, never a part of them; the failure is logged.
#include <string>
#include <vector>

#include "libraries/cad/primitive.h"

namespace Rux::Annotations
{

struct sAnnotationInfo
{
    sAnnotationInfo() = default;
    explicit sAnnotationInfo(int id) : ID(id) {}
    virtual ~sAnnotationInfo() = default;
    sAnnotationInfo(const sAnnotationInfo&) = default;
    sAnnotationInfo& operator=(const sAnnotationInfo&) = default;

    std::string Name;
    std::string Description;
    std::vector<std::string> LinkedFiles;
    int ID = 0;
};

std::vector<sAnnotationInfo> parse_annotations(const std::string& json);
std::vector<sAnnotationInfo> read_annotations(const Rux::cad::primitive& primitive);

} // namespace Rux::Annotations
