/*
 * Reads, checks and writes the XML status layout and keeps the last accepted one in memory. A
 * template has two candidate paths, tried in order, and is cleared when neither loads. Parsing
 * fills a local object first, so a refused file cannot leave half a layout behind. The
 * modification time stored with the content lets repeated loads skip reading; Store writes the
 * file without touching the content in memory.
 */
#include "Core/shell/ui/StatusLayoutTemplate.h"

#include "libraries/core/XmlDom.h"
#include "libraries/util/DataFolders.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace Rux::Shell
{

namespace
{

// True only when the whole value is a number in int range: "12" passes, "12px" and " 12" do not. A
// missing attribute leaves out unchanged, so a caller can preset a default.
bool LayoutInt(const std::map<std::string, std::string>& attributes, const char* name, int& out)
{
    const auto it = attributes.find(name);
    if (it == attributes.end())
        return false;
    const std::string& text = it->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::string LayoutEscape(const std::string& text)
{
    // One pass over the input, so the ampersand that a replacement brings in is not escaped again.
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The file's modification time in nanoseconds; false when it cannot be read.
bool LayoutFileTime(const std::string& path, std::int64_t& time)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    const auto stamp = std::filesystem::last_write_time(path, error);
    if (error)
        return false;
    time = static_cast<std::int64_t>(stamp.time_since_epoch().count());
    return true;
}

} // namespace

// On false, out is untouched; it is assigned only after the whole document has been accepted.
bool ParseStatusLayout(const std::string& text, sStatusLayoutContent& out)
{
    if (text.size() > kStatusLayoutMaxBytes)
        return false;
    try
    {
        std::istringstream stream(text);
        Rux::xml::reader reader(stream);
        Rux::xml::dom document(reader);
        if (document.size() == 0)
            return false;
        const Rux::xml::dom::vertex top = document.root();
        const auto* root = boost::get<Rux::xml::element_node>(&document.at(top));
        if (!root || root->name != "StatusLayout")
            return false;
        const auto& element = *root;
        sStatusLayoutContent content;
        // The kind is required, while the layout is optional and must lie in 0 to 4; a 5 falls
        // back to 0.
        if (!LayoutInt(element.attributes, "kind", content.kind))
            return false;
        LayoutInt(element.attributes, "layout", content.layout);
        if (content.layout < 0 || content.layout > 4)
            content.layout = 0;
        for (auto child : document.children(top))
        {
            const auto* item = boost::get<Rux::xml::element_node>(&document.at(child));
            if (!item || item->name != "Item")
                continue;
            // Tested before adding, so exactly the maximum is accepted and one more refuses the
            // whole file instead of cutting it short.
            if (content.items.size() >= kStatusLayoutMaxItems)
                return false;
            sLayoutItem entry;
            int colour = static_cast<int>(S52::Blue);
            if (!LayoutInt(item->attributes, "id", entry.id))
                return false;
            LayoutInt(item->attributes, "colour", colour);
            // A missing or negative colour becomes blue; casting -1 directly would give a huge
            // colour number.
            entry.colour = colour >= 0 ? static_cast<std::uint32_t>(colour) : S52::Blue;
            entry.text = document.element_text(child);
            content.items.push_back(std::move(entry));
        }
        out = std::move(content);
        return true;
    }
    catch (const std::exception&)
    {
        // Malformed XML that makes the reader throw ends as an ordinary refusal.
        return false;
    }
}

// Writes the element and attribute names ParseStatusLayout looks for, so a renaming has to be made
// in both. An item with no text becomes a self-closed element.
std::string FormatStatusLayout(const sStatusLayoutContent& content)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StatusLayout kind=\"" +
                      std::to_string(content.kind) + "\" layout=\"" + std::to_string(content.layout) + "\">\n";
    for (const sLayoutItem& item : content.items)
    {
        out += "  <Item id=\"" + std::to_string(item.id) + "\" colour=\"" + std::to_string(item.colour) + "\"";
        out += item.text.empty() ? "/>\n" : ">" + LayoutEscape(item.text) + "</Item>\n";
    }
    out += "</StatusLayout>\n";
    return out;
}

CStatusLayoutTemplate::CStatusLayoutTemplate()
{
    // A folder that cannot be found leaves its path empty, which Load refuses, so the search moves
    // on to the other path.
    std::string settings;
    if (GetFolderPath(kDataFolderMachineSettings, settings, true, false) && !settings.empty())
        m_paths[0] = settings + "/" + kStatusLayoutFileName;
    std::string installation;
    if (GetFolderPath(kDataFolderInstallationSettings, installation, false, false) && !installation.empty())
        m_paths[1] = installation + "/XML/" + kStatusLayoutFileName;
    LoadFirstAvailable();
}

CStatusLayoutTemplate::CStatusLayoutTemplate(std::string first, std::string second)
    : m_paths{std::move(first), std::move(second)}
{
    LoadFirstAvailable();
}

bool CStatusLayoutTemplate::Load(const std::string& path)
{
    std::int64_t time = 0;
    if (!LayoutFileTime(path, time))
        return false;
    // An unchanged time counts as loaded, so regular polling does not read the file again.
    if (time == m_time)
        return true;
    Rux::InFile file(path, std::ios::binary);
    std::string text;
    // One byte over the limit is requested, so an oversized file arrives too long and is refused
    // by the parser, not parsed in truncated form.
    text.resize(kStatusLayoutMaxBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    sStatusLayoutContent content;
    if (!ParseStatusLayout(text, content) || content.kind != kStatusLayoutKind)
        return false;
    // Content and time change together and only after success; otherwise a bad file would be taken
    // for loaded at the next call.
    m_content = std::move(content);
    m_time = time;
    return true;
}

void CStatusLayoutTemplate::LoadFirstAvailable()
{
    if (!Load(m_paths[0]) && !Load(m_paths[1]))
        Clear();
}

// Also true when a loaded layout is lost: if neither file loads, the time drops to 0, and a
// further call that fails again returns false.
bool CStatusLayoutTemplate::ReloadIfChanged()
{
    const std::int64_t before = m_time;
    LoadFirstAvailable();
    return m_time != before;
}

bool CStatusLayoutTemplate::ContainsItem(int id) const
{
    for (const sLayoutItem& item : m_content.items)
        if (item.id == id)
            return true;
    return false;
}

void CStatusLayoutTemplate::Clear()
{
    m_content = {};
    m_time = 0;
}

// An empty path gives false with nothing written. Since m_time stays as it was, the new content is
// taken up by a later reload, not here.
bool CStatusLayoutTemplate::Store(const sStatusLayoutContent& content) const
{
    const std::string& path = EditPath();
    return !path.empty() && WriteFileAtomically(path, FormatStatusLayout(content));
}

} // namespace Rux::Shell
