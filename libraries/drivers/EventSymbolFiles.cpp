// The symbol files of event definitions (icons and CAD blocks in the icon
// folder) and the quick test that tells a definition file from other XML.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "libraries/drivers/EventStorageXml.h"
#include "libraries/util/Paths.h"
#include "libraries/util/QMarkup.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;

namespace Rux::Event
{
namespace
{
bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal reads as many characters of b as a has. The
    // casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string FileNamePart(const std::string& path)
{
    // Both separators count, whatever the platform; a path that ends in one gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::vector<std::string> FilesOf(const std::string& folder, const char* mask)
{
    std::vector<CString> found;
    FindFiles(found, folder.c_str(), mask, false, true);
    std::vector<std::string> out;
    for (const CString& f : found)
        out.emplace_back(f.GetString());
    return out;
}

// Gives 1 or 0 so that callers can add up the results. When no file has the symbol's name, the
// symbol is not touched.
int Refresh(CSymbol& symbol, const std::vector<std::string>& files)
{
    const std::string file = FindFileByName(files, symbol.SymbolName.GetString());
    return !file.empty() && symbol.LoadFromFile(file.c_str(), "") ? 1 : 0;
}

// A symbol name is a plain file name: no folder part, not "." or "..".
bool IsPlainFileName(const std::string& name)
{
    // The colon is refused too, since "C:a.ico" would name a drive.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// Gives 0 for a refused name, for an existing file that may not be overwritten and for a failed
// write.
int Store(const CSymbol& symbol, const std::string& folder, bool overwrite)
{
    const std::string name = symbol.SymbolName.GetString();
    if (!IsPlainFileName(name))
        return 0;
    // Needs the name check above: joining with an absolute path would discard the folder.
    const fs::path target = fs::path(folder) / name;
    std::error_code error;
    // If the existence test itself fails, it reports false and the write is attempted.
    if (!overwrite && fs::exists(target, error))
        return 0;
    return symbol.SaveToFile(target.string().c_str()) ? 1 : 0;
}

// The head of a file as 8-bit text: UTF-16 (with its mark or recognised by
// the zero bytes of "<") keeps the low byte of every ASCII unit.
std::string ReadHead(const std::string& path, std::size_t limit, bool& whole)
{
    // A file that cannot be opened gives empty text with whole set, so the caller goes on to the
    // full load.
    Rux::InFile in(path, std::ios::binary);
    std::string raw(limit, '\0');
    in.read(raw.data(), std::streamsize(limit));
    raw.resize(std::size_t(in.gcount()));
    // A file of exactly limit bytes counts as not whole, because nothing shows that it ended
    // there.
    whole = raw.size() < limit;
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return raw.substr(3);
    const bool le = raw.size() >= 2 && ((raw[0] == '\xFF' && raw[1] == '\xFE') || (raw[0] == '<' && raw[1] == 0));
    const bool be = raw.size() >= 2 && ((raw[0] == '\xFE' && raw[1] == '\xFF') || (raw[0] == 0 && raw[1] == '<'));
    if (!le && !be)
        return raw;
    std::string text;
    // Works on byte pairs; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
    {
        const unsigned char lo = static_cast<unsigned char>(le ? raw[i] : raw[i + 1]);
        const unsigned char hi = static_cast<unsigned char>(le ? raw[i + 1] : raw[i]);
        // Other characters become '?', which cannot be mistaken for a '<' or '>' of the markup.
        text += hi == 0 && lo < 0x80 ? char(lo) : '?';
    }
    // Text without a mark begins with '<' here, so nothing is lost from it.
    if (text.size() >= 1 && text[0] == '?')
        text.erase(0, 1); // the mark
    return text;
}

enum class Head
{
    Yes,
    No,
    Unknown // the head ended before the answer
};

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// Walks the markup to the root's children at depth one and looks for the
// version element among them.
Head ScanHead(const std::string& s, bool whole)
{
    // Running out of text proves the element absent only if the text is the whole file.
    const Head ended = whole ? Head::No : Head::Unknown;
    int depth = 0;
    std::size_t i = 0;
    while (true)
    {
        const std::size_t lt = s.find('<', i);
        if (lt == std::string::npos || lt + 1 >= s.size())
            return ended;
        // Comments, and CDATA below, are skipped to their own end marks because they may contain
        // '<' and '>' that are not tags.
        if (s.compare(lt, 4, "<!--") == 0)
        {
            const std::size_t e = s.find("-->", lt + 4);
            if (e == std::string::npos)
                return ended;
            i = e + 3;
            continue;
        }
        if (s.compare(lt, 9, "<![CDATA[") == 0)
        {
            const std::size_t e = s.find("]]>", lt + 9);
            if (e == std::string::npos)
                return ended;
            i = e + 3;
            continue;
        }
        const std::size_t gt = s.find('>', lt);
        if (gt == std::string::npos)
            return ended;
        const char kind = s[lt + 1];
        i = gt + 1;
        // Declarations and processing instructions have no closing tag, so they must not change
        // the depth.
        if (kind == '?' || kind == '!')
            continue;
        if (kind == '/')
        {
            // Closing a child of the root goes from 2 to 1 and the scan continues; closing the
            // root reaches 0. A stray closing tag before the root gives -1 and also ends the scan.
            if (--depth <= 0)
                return Head::No; // the root closed
            continue;
        }
        std::size_t n = lt + 1;
        while (n < gt && IsNameChar(s[n]))
            ++n;
        const std::string name = s.substr(lt + 1, n - lt - 1);
        if (name.empty())
            return Head::No;
        // The root is met at depth 0 and raises it to 1, so a direct child matches here. The same
        // name inside Classes would be at depth 2 and is passed over.
        if (depth == 1 && name == "Event_Definition_Version")
            return Head::Yes;
        // The name is not empty, so the character before '>' still belongs to this tag.
        const bool empty = s[gt - 1] == '/';
        if (depth == 0 && empty)
            return Head::No; // an empty root
        if (!empty)
            ++depth;
    }
}
} // namespace

// The first match in list order wins; an empty result means that no file has the name.
std::string FindFileByName(const std::vector<std::string>& paths, const std::string& name)
{
    for (const std::string& p : paths)
        if (EqualNoCase(FileNamePart(p), name))
            return p;
    return {};
}

int LoadSymbolFilesFromFolder(TemplateCollection& templates, TemplateClassCollection& classes,
                              const std::string& folder)
{
    // The folder is listed once for each kind, and the lists then serve all symbols.
    const std::vector<std::string> icons = FilesOf(folder, "*.ico");
    const std::vector<std::string> blocks = FilesOf(folder, "*.pro");
    int count = 0;
    for (Class& c : classes.Classes)
        count += Refresh(c.ClassIcon, icons);
    for (Template& t : templates.Templates)
    {
        count += Refresh(t.Icon, icons);
        count += Refresh(t.DrawOptions.Symbol, blocks);
    }
    return count;
}

// When several symbols share a file name, the first is kept without overwrite. With overwrite the
// last one remains, and each successful write is counted.
int CopySymbolFilesToFolder(const TemplateCollection& templates, const TemplateClassCollection& classes,
                            const std::string& folder, bool overwrite)
{
    int count = 0;
    for (const Class& c : classes.Classes)
        if (c.ClassIcon.SymbolType == CSymbol::IconFile)
            count += Store(c.ClassIcon, folder, overwrite);
    for (const Template& t : templates.Templates)
    {
        if (t.Icon.SymbolType == CSymbol::IconFile)
            count += Store(t.Icon, folder, overwrite);
        // Depends on the drawing type, not the symbol's own type; LoadSymbolFilesFromFolder
        // refreshes this symbol for any drawing type.
        if (t.DrawOptions.Type == 2)
            count += Store(t.DrawOptions.Symbol, folder, overwrite);
    }
    return count;
}

bool IsEventDefinitionXml(const std::string& path)
{
    std::error_code error;
    // Folders and other special files are turned away before anything is opened.
    if (!fs::is_regular_file(path, error))
        return false;
    bool whole = false;
    const std::string head = ReadHead(path, kDefinitionHeadBytes, whole);
    // A small file is simply parsed whole; a large one only when its head
    // leaves the answer open.
    if (!whole)
        switch (ScanHead(head, false))
        {
        case Head::Yes: return true;
        case Head::No: return false;
        case Head::Unknown: break;
        }
    CQMarkup xml;
    // Only the presence of the element counts here, whereas Load also refuses a version of -1.
    return xml.LoadFile(path.c_str()) && xml.FindElem("Event_Definition_Version");
}

} // namespace Rux::Event
