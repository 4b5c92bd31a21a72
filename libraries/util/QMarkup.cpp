#include "libraries/util/QMarkup.h"
#include "libraries/util/RegularFile.h"

#include "platform/mfc/Encoding.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

std::mutex g_shellMutex;
CQMarkup::ShellOpen g_shellOpen;

void DesktopOpen(const std::string& path)
{
    // xdg-open with an argument vector: the path is never seen by a shell
    pid_t pid = 0;
    std::string program = "xdg-open";
    std::string arg = path;
    char* argv[] = {program.data(), arg.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The encoding named by the XML declaration at the start of the text; empty
// when there is no declaration or it names none.
std::string DeclaredEncoding(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (text.compare(i, 5, "<?xml") != 0)
        return {};
    const std::size_t end = text.find("?>", i);
    if (end == std::string::npos)
        return {};
    const std::string decl = text.substr(i, end - i);
    const std::size_t enc = decl.find("encoding");
    if (enc == std::string::npos)
        return {};
    std::size_t q = decl.find_first_of("\"'", enc);
    if (q == std::string::npos)
        return {};
    const std::size_t close = decl.find(decl[q], q + 1);
    if (close == std::string::npos)
        return {};
    return LowerAscii(decl.substr(q + 1, close - q - 1));
}

bool IsUtf8Name(const std::string& enc)
{
    return enc == "utf-8" || enc == "utf8";
}
bool IsUtf16Name(const std::string& enc)
{
    return enc.rfind("utf-16", 0) == 0 || enc == "ucs-2";
}
bool IsLatin1Name(const std::string& enc)
{
    return enc == "iso-8859-1" || enc == "latin1" || enc == "latin-1" || enc == "iso_8859-1" || enc == "l1";
}

// Code points of Windows-1252 0x80..0x9F (0 where the code page has none).
const char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Cp1252Byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace

CQMarkup::CQMarkup()
{
    InitDocument();
}

CQMarkup::CQMarkup(const CString& file_name)
{
    InitDocument();
    LoadFile(file_name);
}

void CQMarkup::InitDocument()
{
    m_strFileName.Empty();
    m_strNumberFormat = "%.2lf";
    SetDoc(kHeader);
}

void CQMarkup::SetShellOpen(ShellOpen open)
{
    std::lock_guard<std::mutex> lock(g_shellMutex);
    g_shellOpen = std::move(open);
}

bool CQMarkup::DecodeFile(const std::string& bytes, std::string& text)
{
    const std::size_t n = bytes.size();
    std::size_t characters = 0;
    try
    {
        if (n >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        {
            std::u16string wide;
            for (std::size_t i = 2; i + 1 < n; i += 2)
            {
                const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
                if (c == 0)
                    break; // the text ends at a NUL character
                wide += c;
            }
            characters = wide.size();
            text = Rux::utf16_to_utf8(wide);
        }
        else if (n > 2 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        {
            text = bytes.substr(3);
            const std::size_t nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
            if (!Rux::is_valid_utf8(text))
                return false;
            // Valid UTF-8 is complete by construction: several bytes per
            // character must not count against it.
            characters = n;
        }
        else
        {
            const std::size_t nul = bytes.find('\0');
            std::string raw = nul == std::string::npos ? bytes : bytes.substr(0, nul);
            characters = raw.size();
            const std::string enc = DeclaredEncoding(raw);
            if ((enc.empty() || IsUtf8Name(enc)) && Rux::is_valid_utf8(raw))
                text = std::move(raw);
            else
                text = Rux::cp1252_to_utf8(raw); // older files carry the Windows code page
        }
    }
    catch (const std::exception&)
    {
        return false;
    }
    // A decoding that stopped early (UTF-16 without its mark reads as one
    // character) leaves far fewer characters than the file has bytes.
    const long long minimum = static_cast<long long>(n) / 2 - 20;
    return static_cast<long long>(characters) >= minimum;
}

bool CQMarkup::LoadFile(const char* file_name)
{
    if (file_name)
        m_strFileName = file_name;
    // Looked at first: a FIFO in the file's place would hold the read.
    if (!Rux::RegularFileProblem(m_strFileName.GetString()).empty())
        return false;
    Rux::InFile in(m_strFileName.GetString(), std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    try
    {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            throw std::runtime_error("read error");
    }
    catch (const std::exception& e)
    {
        AfxMessageBox((std::string("Error reading ") + m_strFileName.GetString() + ": " + e.what()).c_str(),
                      MB_ICONERROR);
        return false;
    }
    std::string text;
    if (!DecodeFile(bytes, text))
        return false;
    if (!SetDoc(text))
        return false;
    FindElem();
    IntoElem();
    return true;
}

std::string CQMarkup::EncodeForFile() const
{
    const std::string& doc = GetDocText();
    const std::string enc = DeclaredEncoding(doc);
    if (enc.empty() || IsUtf8Name(enc))
        return doc;
    std::u32string wide;
    try
    {
        wide = Rux::utf8_to_utf32(doc);
    }
    catch (const std::exception&)
    {
        return doc;
    }
    if (IsUtf16Name(enc))
    {
        std::string out = "\xFF\xFE";
        for (char16_t c : Rux::utf32_to_utf16(wide))
        {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    const bool latin1 = IsLatin1Name(enc);
    std::string out;
    out.reserve(doc.size());
    for (char32_t cp : wide)
    {
        const int b = latin1 ? (cp <= 0xFF ? static_cast<int>(cp) : -1) : Cp1252Byte(cp);
        if (b >= 0)
            out += static_cast<char>(b);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

bool CQMarkup::SaveFile(const char* file_name)
{
    if (file_name)
        m_strFileName = file_name;
    const std::filesystem::path target(m_strFileName.GetString());
    if (target.empty())
        return false;
    const std::string bytes = EncodeForFile();
    bool opened = false;
    std::error_code error;
    if (!Rux::WriteFileAtomically(
            target.string(),
            [&](Rux::AtomicFileWriter& out) {
                opened = true;
                return out.Write(bytes);
            },
            &error))
    {
        if (!opened)
            return false; // the folder cannot be written: no message, as for an unopenable file
        AfxMessageBox(
            (std::string("An error occurred while writing ") + target.string() + ": " + error.message()).c_str(),
            MB_ICONERROR);
        return false;
    }
    return true;
}

void CQMarkup::ShowInBrowser(bool temporary_copy)
{
    ShellOpen open;
    {
        std::lock_guard<std::mutex> lock(g_shellMutex);
        open = g_shellOpen ? g_shellOpen : ShellOpen(&DesktopOpen);
    }
    if (!temporary_copy)
    {
        open(m_strFileName.GetString());
        return;
    }
    // A private copy for the viewer, replacing the one shown before.
    static std::mutex copyMutex;
    static std::string lastCopy;
    std::lock_guard<std::mutex> lock(copyMutex);
    if (!lastCopy.empty())
        std::remove(lastCopy.c_str());
    lastCopy.clear();
    std::string path = (std::filesystem::temp_directory_path() / "rux-view-XXXXXX.xml").string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return;
    ::close(fd);
    const CString remembered = m_strFileName;
    const bool saved = SaveFile(path.c_str());
    m_strFileName = remembered;
    if (!saved)
    {
        std::remove(path.c_str());
        return;
    }
    lastCopy = path;
    open(path);
}

bool CQMarkup::IsReadable(const CString& file_name)
{
    m_strFileName = file_name;
    Rux::InFile in(m_strFileName.GetString(), std::ios::binary);
    if (!in)
        return false;
    char buf[4096];
    std::size_t total = 0;
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        total += static_cast<std::size_t>(in.gcount());
    return total > 0;
}

bool CQMarkup::ReplaceElement(const CString& name, bool keep_empty)
{
    const std::string& doc = GetDocText();
    const std::string n = name.str();
    std::size_t start = doc.find("<" + n + ">");
    if (start == std::string::npos)
        start = doc.find("<" + n + " ");
    if (start == std::string::npos)
        return false;
    std::size_t end = doc.find("</" + n + ">", start);
    std::size_t endLength = n.size() + 3;
    if (end == std::string::npos)
    {
        end = doc.find("/>", start);
        endLength = 2;
    }
    if (end == std::string::npos)
        return false;
    const std::size_t next = doc.find('<', end + endLength);
    if (next == std::string::npos)
        return false;
    std::string text = doc.substr(0, start);
    if (keep_empty)
        text += "<" + n + "/>\n";
    text += doc.substr(next);
    if (!SetDoc(text))
        return false;
    FindElem();
    IntoElem();
    return true;
}

bool CQMarkup::RemoveElement(const CString& name)
{
    return ReplaceElement(name, false);
}

bool CQMarkup::EmptyElement(const CString& name)
{
    return ReplaceElement(name, true);
}

bool CQMarkup::GetAttribIfPresent(const char* name, CString& out) const
{
    out = GetAttrib(name);
    return !out.IsEmpty();
}

CString CQMarkup::FormatNumber(double value) const
{
    CString text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    text.Format(m_strNumberFormat.GetString(), value);
#pragma GCC diagnostic pop
    return text;
}

bool CQMarkup::SetAttribInt(const char* name, int value)
{
    return SetAttrib(name, value);
}

bool CQMarkup::SetAttribDouble(const char* name, double value)
{
    return SetAttrib(name, FormatNumber(value).GetString());
}

bool CQMarkup::AddElemInt(const char* name, int value)
{
    return AddElem(name, std::to_string(value).c_str());
}

bool CQMarkup::AddElemDouble(const char* name, double value)
{
    return AddElem(name, FormatNumber(value).GetString());
}
