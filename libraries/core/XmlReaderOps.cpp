// The searches that file readers build on. None of them raises: a parse error
// or a failed attribute lookup ends the search with false.
#include "libraries/core/XmlReader.h"

namespace Rux::xml
{

// Each search drives read() forward and leaves the reader on the node where it stopped, so a later
// search carries on from there and cannot return to earlier nodes. The text searches hand over to
// element_text, which moves the reader as well. End of input and a parse error look alike to the
// caller.
bool reader::find_element(const std::string& name)
{
    try
    {
        while (read())
        {
            if (node_type() == node_kind::element && local_name() == name)
                return true;
        }
    }
    catch (...)
    {}
    return false;
}

bool reader::next_element(int min_depth)
{
    try
    {
        while (read())
        {
            // The node that is too shallow has already been read; the reader stays on it, and the
            // next search begins with the node after it.
            if (depth() < min_depth)
                return false;
            if (node_type() == node_kind::element)
                return true;
        }
    }
    catch (...)
    {}
    return false;
}

bool reader::next_text_element(std::pair<std::string, std::string>& out)
{
    out.first.clear();
    out.second.clear();
    try
    {
        while (read())
        {
            if (node_type() != node_kind::element)
                continue;
            // The name is taken first because element_text moves the reader off this element.
            std::string name = local_name();
            std::string text = element_text();
            if (!text.empty())
            {
                out.first = std::move(name);
                out.second = std::move(text);
                return true;
            }
        }
    }
    catch (...)
    {}
    return false;
}

bool reader::attribute_value(const std::string& name, std::string& out)
{
    out.clear();
    try
    {
        if (has_attributes())
            out = get_attribute(name);
    }
    catch (...)
    {
        out.clear();
    }
    // An attribute that is present but empty gives false, just like a missing one.
    return !out.empty();
}

bool reader::find_element_text(const std::string& name, std::string& out)
{
    out.clear();
    if (!find_element(name))
        return false;
    out = element_text();
    return !out.empty();
}

std::string reader::element_text()
{
    std::string result;
    int elements_seen = 0;
    try
    {
        while (node_type() != node_kind::end_element)
        {
            switch (node_type())
            {
            case node_kind::element:
                // The element the reader starts on counts as the first. From a in
                // <a>12<b>3</b></a> the result is "12", and the reader is left on b.
                if (++elements_seen > 1)
                    return result; // a child element begins
                break;
            case node_kind::text: result += value(); break;
            default: break;
            }
            // At the end of the input the node no longer changes; stop there.
            if (!read())
                break;
        }
    }
    catch (...)
    {}
    return result;
}

} // namespace Rux::xml
