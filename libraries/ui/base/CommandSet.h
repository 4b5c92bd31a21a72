#pragma once
// The command table of the customisable toolbars: what a toolbar needs to
// show a command (tooltip text, icon id in the resource library, how the
// button looks, whether the operator may move it). A table is filled once by
// its derived class's constructor and then only read; it is a cheap value
// that users build on the stack whenever they need one.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::UI::Customizable
{
class CCommandSetBase
{
public:
    // Types 2, 0 and any other value are added to a toolbar like a separator.
    enum CommandType : std::int32_t
    {
        Button = 1,
        DropDown = 3,
        Separator = 4,
        DropDownWithArrow = 5
    };
    // Shown on toolbars, never offered for customisation.
    static constexpr std::int32_t Fixed = 0x1;
    // A second exclusion that only GetUnflaggedCommands honours.
    static constexpr std::int32_t Excluded = 0x2;

    struct CommandInfo
    {
        std::uint32_t id = 0;
        std::string text;
        std::int32_t iconId = 0;
        std::int32_t type = 0;
        std::int32_t flags = 0;
    };

    CCommandSetBase() = default;
    virtual ~CCommandSetBase() = default;

    // Inserts, or overwrites every field of an entry with the same id.
    bool AddCommand(std::uint32_t id, const std::string& text, std::int32_t iconId, std::int32_t type,
                    std::int32_t flags);
    // Overwrites an existing entry; false and no change for an unknown id.
    bool SetCommand(std::uint32_t id, const std::string& text, std::int32_t iconId, std::int32_t type,
                    std::int32_t flags);
    bool GetCommand(std::uint32_t id, std::string& text, std::int32_t& iconId, std::int32_t& type) const;
    bool GetCommand(std::uint32_t id, std::string& text, std::int32_t& iconId, std::int32_t& type,
                    std::int32_t& flags) const;
    bool HasCommand(std::uint32_t id) const { return m_commands.count(id) != 0; }

    // The filters append in ascending id order and return whether the table
    // holds any command at all, not whether anything was appended.
    bool GetCustomizableCommands(std::vector<std::uint32_t>& ids) const;
    // Clears the list first.
    bool GetUnflaggedCommands(std::vector<std::uint32_t>& ids) const;
    bool FilterCustomizableCommands(const std::set<std::uint32_t>& wanted, std::vector<std::uint32_t>& ids) const;

    // One output per input id, so the outputs stay parallel to the ids; an
    // unknown id gives 0 (or an empty text) and makes the result false.
    bool FindCommands(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& iconIds) const;
    bool GetTooltipTexts(const std::vector<std::uint32_t>& ids, std::vector<std::string>& texts) const;
    bool GetCommandTypes(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& types) const;

private:
    std::map<std::uint32_t, CommandInfo> m_commands;
};
} // namespace Rux::UI::Customizable
