#include "libraries/util/StdPath.h"

#include "libraries/util/Paths.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

namespace fs = boost::filesystem;

namespace Rux
{

std::string to_slash_path(const std::string& path)
{
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

namespace
{

fs::path make_path(const std::string& text)
{
    return fs::path(to_slash_path(text));
}

// Entries of one folder in name order; links are reported as they are (not
// followed) so that callers decide.
std::vector<fs::directory_entry> list_sorted(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return entries;
}

} // namespace

bool is_directory(const std::string& path)
{
    boost::system::error_code ec;
    return fs::is_directory(make_path(path), ec);
}

bool exists(const std::string& path)
{
    boost::system::error_code ec;
    fs::file_status st = fs::status(make_path(path), ec);
    return !ec && st.type() != fs::status_error && st.type() != fs::file_not_found;
}

std::string get_parent_path(const std::string& path)
{
    try
    {
        return make_path(path).parent_path().string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string remove_extension(const std::string& path)
{
    try
    {
        fs::path p = make_path(path);
        return p.replace_extension().string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string get_current_path()
{
    boost::system::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool create_directories(const std::string& path)
{
    boost::system::error_code ec;
    bool made = fs::create_directories(make_path(path), ec);
    return !ec && made;
}

std::string make_relative(const std::string& path, const std::string& base, bool allowParent)
{
    try
    {
        boost::system::error_code ec;
        fs::path rel = fs::relative(make_path(path), make_path(base), ec);
        if (ec)
            return path;
        std::string text = rel.string();
        if (!text.empty() && (text.size() < 3 || allowParent || text.compare(0, 2, "..") != 0))
            return text;
    }
    catch (const std::exception&)
    {}
    return path;
}

std::string strip_dot_segments(const std::string& path)
{
    static const boost::regex leading(R"(^(\.[\\/]+)+)");
    static const boost::regex trailing(R"((\.[\\/]+)*\.[\\/]*$)");
    std::string s = boost::regex_replace(path, leading, "");
    return boost::regex_replace(s, trailing, "");
}

bool is_inside_folder(const std::string& path, const std::string& folder)
{
    try
    {
        fs::path p = make_path(strip_dot_segments(path)).lexically_normal();
        std::string f = to_slash_path(strip_dot_segments(folder));
        if (f.size() > 1 && f.back() == '/')
            f.pop_back();
        fs::path fp = fs::path(f).lexically_normal();
        auto pi = p.begin();
        auto fi = fp.begin();
        for (; fi != fp.end(); ++fi, ++pi)
        {
            if (pi == p.end() || *pi != *fi)
                return false;
        }
        return pi != p.end();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool copy_first_found_file(const std::string& name, const std::vector<std::string>& folders,
                           const std::string& destination)
{
    try
    {
        fs::path target = make_path(destination) / make_path(name);
        for (const std::string& folder : folders)
        {
            fs::path candidate = make_path(folder) / make_path(name);
            boost::system::error_code ec;
            if (fs::exists(candidate, ec) && fs::is_regular_file(candidate, ec))
            {
                // Byte by byte: the destination is often on another file
                // system, where this kernel's copy is refused.
                return CopyOneFile(CString(candidate.string().c_str()), CString(target.string().c_str()), false);
            }
        }
    }
    catch (const std::exception&)
    {}
    return false;
}

std::string wildcard_path_regex(const std::string& mask)
{
    std::string m = mask.empty() ? std::string("*") : mask;
    std::string out;
    out.reserve(m.size() * 2);
    for (char c : m)
    {
        switch (c)
        {
        case '*': out += ".*"; break;
        case '?': out += "."; break;
        case '\\':
        case '/': out += "[\\\\/]"; break;
        case '^':
        case '.':
        case '$':
        case '|':
        case '(':
        case ')':
        case '[':
        case ']':
        case '+':
        case '{':
        case '}':
            out += '\\';
            out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}

namespace
{

void find_in(std::vector<std::string>& results, const fs::path& folder, const boost::regex& re, bool recursive,
             bool fullPath)
{
    for (const fs::directory_entry& entry : list_sorted(folder))
    {
        boost::system::error_code ec;
        fs::file_status own = entry.symlink_status(ec);
        if (ec)
            continue;
        if (fs::is_directory(own))
        {
            if (recursive)
                find_in(results, entry.path(), re, recursive, fullPath);
            continue;
        }
        // A link to a file counts as that file; a link to a folder is never entered.
        fs::file_status target = entry.status(ec);
        if (ec || !fs::is_regular_file(target))
            continue;
        if (boost::regex_match(entry.path().string(), re))
            results.push_back(fullPath ? entry.path().string() : entry.path().filename().string());
    }
}

} // namespace

bool find_files(std::vector<std::string>& results, const std::string& folder, const std::string& mask, bool recursive,
                bool fullPath)
{
    fs::path root = make_path(folder);
    boost::system::error_code ec;
    fs::file_status st = fs::status(root, ec);
    if (ec || st.type() == fs::status_error || st.type() == fs::file_not_found)
        return false;
    const size_t before = results.size();
    const boost::regex re(wildcard_path_regex(mask), boost::regex::ECMAScript | boost::regex::icase);
    find_in(results, root, re, recursive, fullPath);
    return results.size() > before;
}

bool find_files_in_folders(std::vector<std::string>& results, const std::vector<std::string>& folders,
                           const std::string& mask, bool recursive, bool fullPath, bool stopAtFirst)
{
    const size_t before = results.size();
    for (const std::string& folder : folders)
    {
        if (find_files(results, folder, mask, recursive, fullPath) && stopAtFirst)
            break;
    }
    return results.size() > before;
}

std::string get_filename(const std::string& path)
{
    try
    {
        return make_path(path).filename().string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

} // namespace Rux
