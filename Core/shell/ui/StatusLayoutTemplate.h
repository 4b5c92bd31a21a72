#pragma once
// The user-defined status layout "ControllerView.xml": which status items the
// view shows, in which order, with their own texts and colours, and the layout
// value the operator last chose. The file sits in the data root's settings
// folder, else in the installation's "XML" folder; it is reloaded only when
// its modification time changes, so the view can poll it while the operator
// edits it.
//
// Stored form (UTF-8 XML):
//   <StatusLayout kind="4" layout="4">
//     <Item id="1" colour="6"/>
//     <Item id="21" colour="2">Project #P, job #J</Item>
//   </StatusLayout>
// A file whose kind is not 4 belongs to another template kind and is skipped.

#include "Core/shell/ui/StatusViewModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Rux::Shell
{

inline constexpr const char* kStatusLayoutFileName = "ControllerView.xml";
inline constexpr int kStatusLayoutKind = 4;
// Outside input is bounded: a larger file or more items are refused.
inline constexpr std::size_t kStatusLayoutMaxBytes = 1 << 20;
inline constexpr std::size_t kStatusLayoutMaxItems = 256;

struct sStatusLayoutContent
{
    int kind = 0;
    int layout = 0; // 0 Normal, 1 Compact, 2 Condensed, 3 Extended, 4 User defined
    std::vector<sLayoutItem> items;
};
// Parses the stored form; false for malformed text or an oversized one.
bool ParseStatusLayout(const std::string& text, sStatusLayoutContent& out);
std::string FormatStatusLayout(const sStatusLayoutContent& content);

class CStatusLayoutTemplate
{
public:
    // Paths from the folder table: the settings folder (created when missing)
    // and the installation's "XML" folder; either is empty when unavailable.
    CStatusLayoutTemplate();
    // Explicit candidate paths (tests, other installations).
    CStatusLayoutTemplate(std::string first, std::string second);

    // True when the file exists and either has the modification time last
    // loaded or was loaded now with kind 4; otherwise the contents stay.
    bool Load(const std::string& path);
    // Loads from the first path, else the second, else clears; true when the
    // stored modification time changed.
    bool ReloadIfChanged();
    bool ContainsItem(int id) const;
    void Clear();
    // Writes the contents to the first candidate path (atomically).
    bool Store(const sStatusLayoutContent& content) const;

    bool IsLoaded() const { return m_content.kind == kStatusLayoutKind; }
    int GetLayout() const { return m_content.layout; }
    const std::vector<sLayoutItem>& GetItems() const { return m_content.items; }
    std::int64_t GetModificationTime() const { return m_time; }
    const std::string& GetPath(int index) const { return m_paths[index == 0 ? 0 : 1]; }
    // The path an editor works on: the first candidate, else the second.
    const std::string& EditPath() const { return m_paths[0].empty() ? m_paths[1] : m_paths[0]; }

private:
    void LoadFirstAvailable();

    std::string m_paths[2];
    sStatusLayoutContent m_content;
    std::int64_t m_time = 0;
};

} // namespace Rux::Shell
