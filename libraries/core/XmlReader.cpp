#include "libraries/core/XmlReader.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace Rux::xml
{

namespace
{
constexpr std::size_t kChunkSize = 1024;
constexpr char kNsSeparator = '|';
} // namespace

struct reader::state
{
    XML_Parser parser = nullptr;
    char buffer[kChunkSize];

    std::string local_name;
    std::string namespace_uri;
    // Attribute texts are copied out of the parser: its own array is gone once
    // the parser resumes.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t attr_count = 0; // pairs in use; the rest keep their capacity
    bool has_attribute_list = false;
    std::size_t cursor = 0;
    std::string value;
    int depth = 0;
    node_kind type = node_kind::none;
    std::string ns_prefix;
    std::string ns_uri;
    std::string version;
    std::string encoding;
    int standalone = -1;
    bool start_reported = false;
    bool end_pending = false;
    std::map<std::string, std::string> prefixes;
    // The parser hands one run of character data over in pieces (at line breaks,
    // entity references and input chunks). A blank piece is whitespace only while
    // the run has had no other text; once it has, every piece is that text's, and
    // blanks that opened the run lead the first piece with other text.
    bool in_text_run = false;
    std::string run_blanks;

    void end_text_run()
    {
        in_text_run = false;
        run_blanks.clear();
    }

    void clear_attributes()
    {
        attr_count = 0;
        has_attribute_list = false;
        cursor = 0;
    }

    // Assigns in place, so that the texts keep their capacity from node to node.
    void split_name(const char* full)
    {
        if (!full)
            full = "";
        const char* bar = std::strchr(full, kNsSeparator);
        if (!bar)
        {
            namespace_uri.clear();
            local_name.assign(full);
        }
        else
        {
            namespace_uri.assign(full, static_cast<std::size_t>(bar - full));
            local_name.assign(bar + 1);
        }
    }

    void stop() { XML_StopParser(parser, XML_TRUE); }

    static state& of(void* user) { return *static_cast<state*>(user); }

    static void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** atts)
    {
        auto& s = of(user);
        s.end_text_run();
        s.split_name(name);
        std::size_t count = 0;
        for (const XML_Char** a = atts; a && a[0]; a += 2)
        {
            if (count == s.attributes.size())
                s.attributes.emplace_back();
            s.attributes[count].first.assign(a[0]);
            s.attributes[count].second.assign(a[1] ? a[1] : "");
            ++count;
        }
        s.attr_count = count;
        s.has_attribute_list = true;
        s.cursor = 0;
        s.type = node_kind::element;
        s.value.clear();
        ++s.depth;
        s.stop();
        s.start_reported = true;
    }

    static void XMLCALL on_end(void* user, const XML_Char* name)
    {
        auto& s = of(user);
        s.end_text_run();
        s.end_pending = true;
        if (!s.start_reported)
        {
            s.split_name(name);
            --s.depth;
            s.type = node_kind::end_element;
            s.clear_attributes();
            s.value.clear();
        }
        s.stop();
    }

    static void XMLCALL on_chars(void* user, const XML_Char* text, int len)
    {
        auto& s = of(user);
        s.type = node_kind::text;
        s.clear_attributes();
        s.local_name.clear();
        s.value.assign(text, static_cast<std::size_t>(len > 0 ? len : 0));
        bool blank = true;
        for (char c : s.value)
        {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            {
                blank = false;
                break;
            }
        }
        // Inside a run that has had text, a blank piece (after an entity, at a
        // line break) is text too.
        if (!s.in_text_run && blank)
        {
            s.type = node_kind::whitespace;
            s.run_blanks += s.value;
        }
        else if (!s.in_text_run)
        {
            s.value.insert(0, s.run_blanks);
            s.run_blanks.clear();
            s.in_text_run = true;
        }
        s.stop();
    }

    static void XMLCALL on_comment(void* user, const XML_Char* text)
    {
        auto& s = of(user);
        s.end_text_run();
        s.type = node_kind::comment;
        s.clear_attributes();
        s.local_name.clear();
        s.value = text ? text : "";
        s.stop();
    }

    static void XMLCALL on_pi(void* user, const XML_Char* target, const XML_Char* data)
    {
        auto& s = of(user);
        s.end_text_run();
        s.type = node_kind::processing_instruction;
        s.clear_attributes();
        s.local_name = target ? target : "";
        s.value = data ? data : "";
        s.stop();
    }

    static void XMLCALL on_decl(void* user, const XML_Char* version, const XML_Char* encoding, int standalone)
    {
        auto& s = of(user);
        s.end_text_run();
        s.type = node_kind::xml_declaration;
        if (version)
            s.version = version;
        if (encoding)
            s.encoding = encoding;
        s.standalone = standalone;
        s.stop();
    }

    static void XMLCALL on_ns_start(void* user, const XML_Char* prefix, const XML_Char* uri)
    {
        auto& s = of(user);
        s.ns_prefix = prefix ? prefix : "";
        s.ns_uri = uri ? uri : "";
        s.prefixes[s.ns_prefix] = s.ns_uri;
    }

    static void XMLCALL on_ns_end(void* user, const XML_Char*)
    {
        auto& s = of(user);
        s.ns_prefix.clear();
        s.ns_uri.clear();
    }

    [[noreturn]] void raise()
    {
        throw parse_error(static_cast<int>(XML_GetCurrentLineNumber(parser)),
                          static_cast<int>(XML_GetCurrentColumnNumber(parser)));
    }
};

reader::reader(std::istream& input) : input_(input), s_(std::make_unique<state>())
{
    s_->parser = XML_ParserCreateNS(nullptr, kNsSeparator);
    if (!s_->parser)
        throw std::bad_alloc();
    s_->prefixes["xml"] = "http://www.w3.org/XML/1998/namespace";
    s_->prefixes["xmlns"] = "http://www.w3.org/2000/xmlns";
    // External entities and external DTD subsets are never loaded.
    XML_SetParamEntityParsing(s_->parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUserData(s_->parser, s_.get());
    XML_SetElementHandler(s_->parser, &state::on_start, &state::on_end);
    XML_SetCharacterDataHandler(s_->parser, &state::on_chars);
    XML_SetCommentHandler(s_->parser, &state::on_comment);
    XML_SetProcessingInstructionHandler(s_->parser, &state::on_pi);
    XML_SetNamespaceDeclHandler(s_->parser, &state::on_ns_start, &state::on_ns_end);
    XML_SetXmlDeclHandler(s_->parser, &state::on_decl);
}

reader::~reader()
{
    if (s_ && s_->parser)
        XML_ParserFree(s_->parser);
}

bool reader::read()
{
    state& s = *s_;
    if (s.start_reported && s.end_pending)
    {
        // The start of an empty element was the current node; its end has
        // already been parsed and is reported without touching the parser.
        s.start_reported = false;
        s.end_pending = false;
        s.type = node_kind::end_element;
        --s.depth;
        s.clear_attributes();
        s.value.clear();
        return true;
    }
    s.start_reported = false;
    s.end_pending = false;

    XML_ParsingStatus status;
    XML_GetParsingStatus(s.parser, &status);
    if (status.parsing == XML_FINISHED)
        return false;
    if (status.parsing == XML_SUSPENDED)
    {
        s.type = node_kind::none;
        if (XML_ResumeParser(s.parser) == XML_STATUS_ERROR)
            s.raise();
        if (s.type != node_kind::none)
            return true;
        XML_GetParsingStatus(s.parser, &status);
        if (status.parsing == XML_FINISHED)
            return false;
    }

    if (input_.eof())
        return false;
    input_.read(s.buffer, kChunkSize);
    std::streamsize n = input_.gcount();
    if (n < 0)
        return false;
    s.type = node_kind::none;
    bool final_chunk = static_cast<std::size_t>(n) < kChunkSize;
    if (XML_Parse(s.parser, s.buffer, static_cast<int>(n), final_chunk ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR)
        s.raise();
    return true;
}

node_kind reader::skip_to_text()
{
    while (s_->type != node_kind::text)
    {
        if (!read())
            return node_kind::none;
    }
    return node_kind::text;
}

bool reader::eof() const
{
    return input_.eof();
}

node_kind reader::node_type() const
{
    return s_->type;
}

int reader::depth() const
{
    return s_->depth;
}

std::string reader::local_name() const
{
    const state& s = *s_;
    switch (s.type)
    {
    case node_kind::attribute: return s.cursor < s.attr_count ? s.attributes[s.cursor].first : std::string();
    case node_kind::element:
    case node_kind::end_element:
    case node_kind::processing_instruction: return s.local_name;
    case node_kind::xml_declaration: return "xml";
    default: return {};
    }
}

std::string reader::name() const
{
    const state& s = *s_;
    switch (s.type)
    {
    case node_kind::element:
    case node_kind::end_element: return s.namespace_uri.empty() ? s.local_name : s.namespace_uri + ":" + s.local_name;
    default: return local_name();
    }
}

std::string reader::namespace_uri() const
{
    return s_->namespace_uri;
}

std::string reader::value() const
{
    const state& s = *s_;
    switch (s.type)
    {
    case node_kind::attribute: return s.cursor < s.attr_count ? s.attributes[s.cursor].second : std::string();
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
    case node_kind::whitespace: return s.value;
    case node_kind::xml_declaration: {
        std::string v;
        if (!s.version.empty())
            v = "version=\"" + s.version + "\"";
        if (!s.encoding.empty())
        {
            if (!v.empty())
                v += ' ';
            v += "encoding=\"" + s.encoding + "\"";
        }
        return v;
    }
    default: return {};
    }
}

bool reader::has_value() const
{
    switch (s_->type)
    {
    case node_kind::attribute:
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
    case node_kind::xml_declaration: return !value().empty();
    default: return false;
    }
}

bool reader::has_attributes() const
{
    return s_->has_attribute_list && s_->attr_count > 0;
}

int reader::attribute_count() const
{
    return s_->has_attribute_list ? static_cast<int>(s_->attr_count) : 0;
}

std::string reader::get_attribute(int index) const
{
    const state& s = *s_;
    if (!s.has_attribute_list || index < 0 || static_cast<std::size_t>(index) >= s.attr_count)
        throw attribute_out_of_range();
    return s.attributes[static_cast<std::size_t>(index)].second;
}

std::string reader::get_attribute(const std::string& name) const
{
    const state& s = *s_;
    if (s.has_attribute_list)
    {
        for (std::size_t i = 0; i < s.attr_count; ++i)
            if (s.attributes[i].first == name)
                return s.attributes[i].second;
    }
    throw attribute_out_of_range();
}

std::string reader::get_attribute(const std::string& first, const std::string& second) const
{
    return get_attribute(first + ":" + second);
}

bool reader::move_to_attribute(int index)
{
    state& s = *s_;
    if (!s.has_attribute_list)
        return false;
    if (index < 0 || static_cast<std::size_t>(index) >= s.attr_count)
    {
        s.cursor = s.attr_count;
        return false;
    }
    s.cursor = static_cast<std::size_t>(index);
    s.type = node_kind::attribute;
    return true;
}

bool reader::move_to_attribute(const std::string& name)
{
    state& s = *s_;
    if (!s.has_attribute_list)
        return false;
    for (std::size_t i = 0; i < s.attr_count; ++i)
    {
        if (s.attributes[i].first == name)
        {
            s.cursor = i;
            s.type = node_kind::attribute;
            return true;
        }
    }
    s.cursor = s.attr_count;
    return false;
}

bool reader::move_to_attribute(const std::string& first, const std::string& second)
{
    return move_to_attribute(second + ":" + first);
}

bool reader::move_to_first_attribute()
{
    state& s = *s_;
    if (s.type != node_kind::element || !s.has_attribute_list || s.attr_count == 0)
        return false;
    s.cursor = 0;
    s.type = node_kind::attribute;
    return true;
}

bool reader::move_to_next_attribute()
{
    state& s = *s_;
    if (s.type != node_kind::attribute)
        return false;
    if (s.cursor + 1 >= s.attr_count)
        return false;
    ++s.cursor;
    return true;
}

bool reader::move_to_element()
{
    state& s = *s_;
    if (s.type != node_kind::attribute)
        return false;
    s.type = node_kind::element;
    return true;
}

std::string reader::lookup_namespace(const std::string& prefix) const
{
    auto it = s_->prefixes.find(prefix);
    return it == s_->prefixes.end() ? std::string() : it->second;
}

const std::string& reader::xml_version() const
{
    return s_->version;
}
const std::string& reader::xml_encoding() const
{
    return s_->encoding;
}
int reader::xml_standalone() const
{
    return s_->standalone;
}

} // namespace Rux::xml
