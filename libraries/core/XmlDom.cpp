#include "libraries/core/XmlDom.h"

#include <stdexcept>

namespace Rux::xml
{

const std::string& element_name(const node& n)
{
    return boost::get<element_node>(n).name;
}

const std::string& text_of(const node& n)
{
    return boost::get<text_node>(n).text;
}

dom::vertex dom::add(node n)
{
    nodes_.push_back(std::move(n));
    children_.emplace_back();
    return nodes_.size() - 1;
}

dom::dom(reader& input)
{
    std::vector<vertex> open;
    node_kind previous = node_kind::none;
    vertex last_text = 0;
    while (input.read())
    {
        const node_kind kind = input.node_type();
        switch (kind)
        {
        case node_kind::element: {
            element_node e;
            e.name = input.local_name();
            e.namespace_uri = input.namespace_uri();
            const int count = input.attribute_count();
            for (int i = 0; i < count; ++i)
            {
                input.move_to_attribute(i);
                e.attributes[input.name()] = input.value();
            }
            input.move_to_element();
            vertex v = add(std::move(e));
            if (!open.empty())
                children_[open.back()].push_back(v);
            open.push_back(v);
            break;
        }
        case node_kind::end_element:
            if (open.empty())
                throw std::runtime_error("xml::dom: too many tags closed");
            open.pop_back();
            break;
        case node_kind::text:
            if (open.empty())
                break;
            if (previous == node_kind::text)
            {
                boost::get<text_node>(nodes_[last_text]).text += input.value();
            }
            else
            {
                last_text = add(text_node{input.value()});
                children_[open.back()].push_back(last_text);
            }
            break;
        case node_kind::comment:
            if (!open.empty())
            {
                const vertex v = add(comment_node{input.value()});
                children_[open.back()].push_back(v);
            }
            break;
        case node_kind::processing_instruction:
            if (!open.empty())
            {
                const vertex v = add(pi_node{input.value()});
                children_[open.back()].push_back(v);
            }
            break;
        default: break;
        }
        // The attribute walk above leaves the reader on the element again.
        previous = input.node_type();
    }
}

std::optional<dom::vertex> dom::find_child(vertex v, const std::string& name) const
{
    for (vertex c : children_.at(v))
    {
        try
        {
            if (element_name(nodes_[c]) == name)
                return c;
        }
        catch (const boost::bad_get&)
        {}
    }
    return std::nullopt;
}

std::string dom::element_text(vertex v) const
{
    std::string result;
    for (vertex c : children_.at(v))
    {
        try
        {
            result += text_of(nodes_[c]);
        }
        catch (const boost::bad_get&)
        {}
    }
    return result;
}

std::map<std::string, std::string> dom::child_texts(vertex v) const
{
    std::map<std::string, std::string> result;
    for (vertex c : children_.at(v))
    {
        try
        {
            result.emplace(element_name(nodes_[c]), element_text(c));
        }
        catch (const boost::bad_get&)
        {}
    }
    return result;
}

} // namespace Rux::xml
