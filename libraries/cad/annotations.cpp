#include "libraries/cad/annotations.h"

#include <sstream>

// The JSON parser includes boost/bind.hpp, which notes its global placeholders
// (_1, _2, ...) as deprecated; nothing here uses them, and the switch Boost
// documents keeps them as they are without the note.
#ifndef BOOST_BIND_GLOBAL_PLACEHOLDERS
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#endif
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "libraries/cad/tag.h"
#include "libraries/core/QLog.h"

namespace Rux::Annotations
{

std::vector<sAnnotationInfo> parse_annotations(const std::string& json)
{
    std::vector<sAnnotationInfo> result;
    if (json.empty())
        return result;
    try
    {
        boost::property_tree::ptree root;
        std::istringstream in(json);
        boost::property_tree::read_json(in, root);
        for (const auto& [key, child] : root.get_child("Annotations"))
        {
            (void)key;
            sAnnotationInfo info(child.get<int>("ID"));
            info.Name = child.get<std::string>("Name");
            info.Description = child.get<std::string>("Description");
            if (const auto files = child.get_child_optional("LinkedFiles"))
                for (const auto& file : *files)
                    info.LinkedFiles.push_back(file.second.data());
            result.push_back(std::move(info));
        }
    }
    catch (const std::exception& e)
    {
        // The caller gets nothing rather than part of a damaged list.
        QLog::LogText(QLog::Warning, std::string("Annotations cannot be read: ") + e.what());
        result.clear();
    }
    return result;
}

std::vector<sAnnotationInfo> read_annotations(const Rux::cad::primitive& primitive)
{
    const auto found = primitive.string_properties.find(Rux::cad::tag("info"));
    return parse_annotations(found != primitive.string_properties.end() ? found->second : std::string());
}

} // namespace Rux::Annotations
