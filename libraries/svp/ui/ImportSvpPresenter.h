#pragma once
// What the profile import and folder-monitor dialog shows and does, without
// Qt: the format list (built-in formats, the user's formats, the entry that
// opens the layout editor), the parse of the chosen file with its preview
// texts and warnings, the questions asked before an import, the processing
// of the profile in its fixed order, the monitored folder's preview file, and
// the options kept between imports. The dialog is a thin view over it.
#include <functional>
#include <string>
#include <vector>

#include "libraries/ascii/format/Layout.h"
#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp::ui
{
// The import and monitor settings: the import options and what the monitor adds.
struct sSvpImportSettings : Rux::Svp::sSvpImportSettings
{
    bool autoUpdate = false;
    bool informAfterUpdate = true;
    int32_t userFormat = -1; // index in the user's formats file, -1 none
    std::string folder;
};

// One entry of the format list: its text and item data (a built-in id, 21 +
// a user format's index, or -1 for the entry that edits the user formats).
struct FormatEntry
{
    std::string text;
    int data = 0;
};

// The built-in format's name; empty for an id that is not offered.
std::string BuiltInFormatName(int id);
// The categories a user-defined profile format may give.
Format::ASCII::CCategoryContainer SvpCategories();
// "The user defined format..." for the unusable layouts; empty when all are usable.
std::string UnusableFormatsText(const std::vector<Format::ASCII::CLayout>& layouts);

class CImportSvpPresenter
{
public:
    enum Mode : int
    {
        kImport = 0,
        kMonitor = 1,
    };
    // A message box: text and its buttons; true for Yes or OK.
    enum Buttons : int
    {
        kYesNo = 0,
        kOkCancel = 1,
        kOk = 2,
    };
    using Ask = std::function<bool(const std::string& text, Buttons buttons)>;
    using Tell = std::function<void(const std::string& text)>;

    CImportSvpPresenter(const std::string& folder, const sSvpImportSettings& settings, const std::string& file,
                        double latitude, int mode, std::string userFormatsPath);

    // Options from the record, and in import mode then from the store.
    void LoadOptions(const std::string& applicationName);
    void SaveOptions(const std::string& applicationName) const;

    // The format list, re-reading the user's formats file; the index to select.
    std::vector<FormatEntry> FormatList();
    int FormatSelection() const;
    // A list choice (item data); -1 is handled by the caller (edit the user formats).
    void ChooseFormat(int data);
    // After the layout editor returned (its index, or 0 when cancelled): the
    // list re-read and the entry at built-ins + index chosen; the notice of unusable formats.
    void AfterUserFormatsEdited(int editorIndex, const Tell& tell);
    const std::vector<Format::ASCII::CLayout>& UserFormats() const { return m_userFormats; }
    int BuiltInCount() const { return m_builtInCount; }

    // The file (import) or the folder (monitor) chosen.
    void SetFile(const std::string& file);
    void SetMonitorFolder(const std::string& folder);
    bool ParseFile();
    // Preview texts after a parse (placeholder: before any).
    void UpdateStatus(bool placeholder);

    // Import: the questions; true when the import goes on.
    bool ConfirmImport(const Ask& ask) const;
    // Import: the parsed profile processed in the fixed order, the options stored.
    bool Import(const Ask& ask, const std::string& applicationName);
    // Monitor: the defaults, which monitor nothing.
    void Reset();

    // State the view shows and edits.
    sSvpImportSettings settings;
    int mode = kImport;
    std::string folder;
    std::string file;
    double latitude = 0;
    CVelocityProfile profile;
    ProfileAnalysis analysis;
    int currentFormat = 1;
    int selectedUserFormat = -1;
    bool parsed = false;
    bool separateCasts = false;
    int filesInFolder = 0;
    std::string fileText, statusText, entriesText, contentsText, limitsText;
    bool statusWarning = false, entriesWarning = false;
    bool importEnabled = false;
    std::string userFormatsPath;

private:
    std::vector<Format::ASCII::CLayout> m_userFormats;
    int m_builtInCount = 0;
};

// The first file of a folder listing that looks like a profile file, else the first; empty for none.
std::string PickPreviewFile(const std::vector<std::string>& files);
// The files of a folder (not its subfolders), sorted by name.
std::vector<std::string> FilesOfFolder(const std::string& folder);
} // namespace Rux::Svp::ui
