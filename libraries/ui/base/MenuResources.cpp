/*
 * Turns resource text into menu trees and toolbar descriptions. ResourceTokens splits the text
 * into tokens, MenuReader descends one call per popup level, and ParseToolbarResource reads its
 * flat list directly. The two Load functions fetch the bytes by id and hand them to the matching
 * parser. Parsing stops at the first error, reports its line if the caller wants it, and leaves an
 * empty result instead of a partial one.
 */
#include "libraries/ui/base/MenuResources.h"

#include "libraries/util/ProgramEnvironment.h"

#include <cctype>

namespace
{
// Tokens of the resource text: words, numbers, strings and commas.
class ResourceTokens
{
public:
    // Keeps a pointer to the text, which must outlive the reader and all its copies.
    explicit ResourceTokens(const std::string& text) : m_text(&text) {}

    enum Kind
    {
        End,
        Word,
        Number,
        String,
        Comma,
        Bad
    };
    // Blanks and comments are skipped before a token. At the end of the text, or at a character
    // that starts no token, the position stays put, so another call gives the same answer.
    Kind Next(std::string& value)
    {
        value.clear();
        SkipBlanks();
        if (m_at >= m_text->size())
            return End;
        const char c = (*m_text)[m_at];
        if (c == ',')
        {
            ++m_at;
            return Comma;
        }
        if (c == '"')
            return ReadString(value);
        if (std::isdigit(static_cast<unsigned char>(c)))
        {
            // Letters are taken in as well, so "12ab" stays one token that ResourceNumber refuses.
            // The cut at 12 characters is still above its limit of 10, so an overlong number
            // cannot pass as a shorter one.
            while (m_at < m_text->size() && std::isalnum(static_cast<unsigned char>((*m_text)[m_at])) &&
                   value.size() < 12)
                value += (*m_text)[m_at++];
            return Number;
        }
        if (std::isalpha(static_cast<unsigned char>(c)))
        {
            // The limit bounds the words quoted in error messages; the longest keyword, SEPARATOR,
            // has 9 letters.
            while (m_at < m_text->size() && std::isalpha(static_cast<unsigned char>((*m_text)[m_at])) &&
                   value.size() < 16)
                value += (*m_text)[m_at++];
            return Word;
        }
        return Bad;
    }
    std::size_t Line() const
    {
        // Counted from the start each time, which is enough because line numbers are needed only
        // for an error.
        std::size_t line = 1;
        for (std::size_t i = 0; i < m_at && i < m_text->size(); ++i)
            line += (*m_text)[i] == '\n';
        return line;
    }

private:
    void SkipBlanks()
    {
        while (m_at < m_text->size())
        {
            const char c = (*m_text)[m_at];
            // Applies between tokens only: ReadString does its own reading, so "//" inside a
            // caption is kept.
            if (c == '/' && m_at + 1 < m_text->size() && (*m_text)[m_at + 1] == '/')
            {
                while (m_at < m_text->size() && (*m_text)[m_at] != '\n')
                    ++m_at;
            }
            else if (std::isspace(static_cast<unsigned char>(c)))
            {
                ++m_at;
            }
            else
            {
                break;
            }
        }
    }
    Kind ReadString(std::string& value)
    {
        ++m_at;
        while (m_at < m_text->size())
        {
            char c = (*m_text)[m_at++];
            // The closing quote is tested before the length, so a text of exactly
            // kMenuResourceMaxText characters is accepted.
            if (c == '"')
                return String;
            if (c == '\n' || value.size() >= kMenuResourceMaxText)
                return Bad;
            if (c == '\\')
            {
                if (m_at >= m_text->size())
                    return Bad;
                const char e = (*m_text)[m_at++];
                // Known escapes are tab, quote and backslash; a zero marks any other, which makes
                // the string bad.
                c = e == 't' ? '\t' : e == '"' ? '"' : e == '\\' ? '\\' : '\0';
                if (c == '\0')
                    return Bad;
            }
            value += c;
        }
        return Bad;
    }

    const std::string* m_text;
    std::size_t m_at = 0;
};

bool ResourceNumber(const std::string& text, std::uint32_t& value)
{
    // Ten digits always fit into 64 bits, so the sum cannot overflow before the 32-bit check:
    // 4294967295 passes, 4294967296 does not.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t v = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 10 + std::uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

struct MenuReader
{
    ResourceTokens tokens;
    // Counts the items of all levels together, so nesting does not raise the limit.
    std::size_t count = 0;
    std::string error;
    explicit MenuReader(const std::string& text) : tokens(text) {}

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& what)
    {
        error = "line " + std::to_string(tokens.Line()) + ": " + what;
        return false;
    }
    // Reads items up to END (nested) or the end of the text (top level).
    bool ReadLevel(std::vector<sMenuResourceItem>& items, int depth)
    {
        std::string value;
        for (;;)
        {
            const auto kind = tokens.Next(value);
            // The end of the text closes the top level only; inside a popup an END word must come
            // first.
            if (kind == ResourceTokens::End)
                return depth == 0 ? true : Fail("END missing");
            if (kind != ResourceTokens::Word)
                return Fail("POPUP, MENUITEM or END expected");
            if (value == "END")
                return depth > 0 ? true : Fail("END without POPUP");
            if (++count > kMenuResourceMaxItems)
                return Fail("too many items");
            sMenuResourceItem item;
            if (value == "POPUP")
            {
                // Also bounds the recursion of ReadLevel, whatever the text contains.
                if (depth + 1 > kMenuResourceMaxDepth)
                    return Fail("popups nested too deep");
                if (tokens.Next(item.text) != ResourceTokens::String)
                    return Fail("popup caption expected");
                // Must be set before ReadOptions, which adds its flags to these.
                item.flags = kMenuPopup;
                if (!ReadOptions(item, value) || !ReadLevel(item.items, depth + 1))
                    return false;
                items.push_back(std::move(item));
                continue;
            }
            if (value != "MENUITEM")
                return Fail("unknown word " + value);
            const auto what = tokens.Next(value);
            if (what == ResourceTokens::Word && value == "SEPARATOR")
            {
                // Separators take no options: a comma after one is read as the start of an item
                // and fails.
                item.flags = kMenuSeparator;
                items.push_back(std::move(item));
                continue;
            }
            if (what != ResourceTokens::String)
                return Fail("item text expected");
            item.text = value;
            // Evaluated from left to right, each call consuming one token. Zero is refused as a
            // command id.
            if (tokens.Next(value) != ResourceTokens::Comma || tokens.Next(value) != ResourceTokens::Number ||
                !ResourceNumber(value, item.command) || item.command == 0)
                return Fail("command id expected");
            std::string next;
            if (!ReadOptions(item, next))
                return false;
            items.push_back(std::move(item));
        }
    }
    // Options after ", "; leaves the reader at the next item.
    bool ReadOptions(sMenuResourceItem& item, std::string&)
    {
        for (;;)
        {
            // Looks ahead on a copy. Without a comma the copy is dropped and the token stays for
            // ReadLevel; with one, the copy's position is taken over.
            ResourceTokens probe = tokens;
            std::string value;
            if (probe.Next(value) != ResourceTokens::Comma)
                return true;
            tokens = probe;
            if (tokens.Next(value) != ResourceTokens::Word)
                return Fail("option expected");
            // Options may repeat and combine. INACTIVE is accepted but sets no flag.
            if (value == "GRAYED")
                item.flags |= kMenuGrayed;
            else if (value == "CHECKED")
                item.flags |= kMenuChecked;
            else if (value != "INACTIVE")
                return Fail("unknown option " + value);
        }
    }
};
} // namespace

bool ParseMenuResource(const std::string& text, std::vector<sMenuResourceItem>& menu, std::string* error)
{
    menu.clear();
    MenuReader reader(text);
    if (reader.ReadLevel(menu, 0))
        return true;
    // Items read before the error are dropped.
    menu.clear();
    if (error)
        *error = reader.error;
    return false;
}

bool ParseToolbarResource(const std::string& text, sToolbarResource& toolbar, std::string* error)
{
    toolbar = {};
    ResourceTokens tokens(text);
    std::string value, comma, height;
    std::uint32_t w = 0, h = 0;
    auto fail = [&](const char* what) {
        if (error)
            *error = "line " + std::to_string(tokens.Line()) + ": " + what;
        // The line number is taken first, then everything read so far is discarded.
        toolbar = {};
        return false;
    };
    if (tokens.Next(value) != ResourceTokens::Word || value != "TOOLBAR")
        return fail("TOOLBAR expected");
    if (tokens.Next(value) != ResourceTokens::Number || !ResourceNumber(value, w) ||
        tokens.Next(comma) != ResourceTokens::Comma || tokens.Next(height) != ResourceTokens::Number ||
        !ResourceNumber(height, h) || w == 0 || h == 0 || w > 256 || h > 256)
        return fail("image width and height (1 to 256) expected");
    toolbar.imageWidth = int(w);
    toolbar.imageHeight = int(h);
    for (;;)
    {
        const auto kind = tokens.Next(value);
        // Tested before the limit, so a toolbar with exactly kMenuResourceMaxItems entries is
        // accepted.
        if (kind == ResourceTokens::End)
            return true;
        if (toolbar.commands.size() >= kMenuResourceMaxItems)
            return fail("too many buttons");
        if (kind == ResourceTokens::Word && value == "SEPARATOR")
        {
            // Zero stands for a separator, which is why a button with command id 0 is refused
            // below.
            toolbar.commands.push_back(0);
            continue;
        }
        std::uint32_t command = 0;
        if (kind != ResourceTokens::Word || value != "BUTTON" || tokens.Next(value) != ResourceTokens::Number ||
            !ResourceNumber(value, command) || command == 0)
            return fail("BUTTON with a command id or SEPARATOR expected");
        toolbar.commands.push_back(command);
    }
}

bool LoadMenuResource(unsigned id, std::vector<sMenuResourceItem>& menu)
{
    std::vector<BYTE> bytes;
    // The range is tested before the cast, which would otherwise turn 0x10001 into resource 1. If
    // loading fails, menu keeps its old content; a parse error empties it.
    if (id > 0xFFFF || !LoadResourceBytes(bytes, "MENU", WORD(id), nullptr))
        return false;
    return ParseMenuResource(std::string(bytes.begin(), bytes.end()), menu);
}

bool LoadToolbarResource(unsigned id, sToolbarResource& toolbar)
{
    std::vector<BYTE> bytes;
    // The same rules hold here: toolbar is untouched unless the bytes were loaded.
    if (id > 0xFFFF || !LoadResourceBytes(bytes, "TOOLBAR", WORD(id), nullptr))
        return false;
    return ParseToolbarResource(std::string(bytes.begin(), bytes.end()), toolbar);
}
