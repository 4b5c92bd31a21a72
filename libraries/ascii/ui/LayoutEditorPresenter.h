#pragma once
// What the layout editor shows and how its commands change the layouts of a
// layout file: the layout list, the settings rows of the current layout, its
// field rows with the choices each cell offers, the edit rules that keep
// Start, End and Length of fixed-width fields in step, the layout and field
// commands, the button states and the save on OK. No Qt: the dialog is a thin
// view over it and these rules are checked headless.
#include <functional>
#include <string>
#include <vector>

#include "libraries/ascii/format/Layout.h"

namespace Rux::Format::ASCII::ui
{
// A choice list: texts with parallel integer values.
struct ChoiceList
{
    std::vector<std::string> texts;
    std::vector<int> values;
    // The text shown for a value; empty when the value is not listed.
    std::string TextOf(int value) const;
    // The value of the first text equal without regard to case; -1 when none.
    int ValueOf(const std::string& text) const;
};

// What a caller prepares to run the editor.
struct sLayoutEditorRequest
{
    int exportFlag = 0; // 0 import layouts, anything else export layouts
    CCategoryContainer categories;
    std::string layoutFilePath;
    std::string sampleFilePath;
    // Runs the dialog; returns the layout index the user ended on after OK,
    // otherwise the index passed in. Defined with the dialog.
    int DoModal(int currentIndex, void* parentWidget = nullptr);
};

class CLayoutEditorPresenter
{
public:
    enum SettingsRow : int
    {
        kRowName = 0,
        kRowDelimited = 2,
        kRowAlignment = 4,
        kRowStartRow = 5,
        kRowEndRow = 6,
        kRowSpacerAlignment = 7,
        kRowHeader = 8,
    };
    enum FieldColumn : int
    {
        kColField = 0,
        kColCategory = 1,
        kColStart = 2,
        kColEnd = 3,
        kColLength = 4,
        kColScale = 5,
        kColFormat = 6,
    };
    struct SettingsCell
    {
        bool shown = false;
        bool readOnly = false;
        std::string text;
    };
    struct FieldCell
    {
        std::string text;
        bool editable = false;
    };
    struct ButtonStates
    {
        bool combo = false, newLayout = true, deleteLayout = false, add = false, insert = false, remove = false,
             up = false, down = false, preview = false;
    };

    // The request's categories gain "[Skip]" (value type Skip) when none has that type.
    CLayoutEditorPresenter(CCategoryContainer& categories, bool importMode, std::string layoutFile,
                           std::string sampleFile);

    // Reads the layout file, drops the layouts of other categories and gives the rest the request's categories.
    void Load();
    // Every layout valid and written: true. A failed save keeps everything as it was.
    enum class SaveResult
    {
        Saved,
        InvalidLayout,
        WriteFailed
    };
    SaveResult Save() const;

    std::vector<CLayout>& Layouts() { return m_layouts; }
    int Current() const { return m_current; }
    void SetCurrent(int index) { m_current = index; }
    CLayout* CurrentLayout();
    bool ImportMode() const { return m_import; }
    int SkipCategory() const { return m_skipIndex; }

    // The layout combo: texts ("*" after a read-only layout) with the layout's index;
    // the index of the item to select (the current one, else the first).
    ChoiceList ComboItems() const;
    int ComboSelection() const;
    std::string Title() const;

    static const ChoiceList& Delimiters();
    static const ChoiceList& Alignments();
    static const ChoiceList& Headers();
    const ChoiceList& Categories() const { return m_categoryChoices; }
    ChoiceList FormatChoices(int category) const;

    // Settings grid (ten rows) of the current layout; empty without one.
    std::vector<SettingsCell> SettingsCells() const;
    // A changed value cell copied into the layout (Name only when not empty).
    void EditSetting(int row, const std::string& text);
    // The up or down button of Start Row / End Row.
    void StepSetting(int row, bool up);

    // Field grid: one row of seven cells per field.
    std::vector<std::vector<FieldCell>> FieldRows() const;
    static const std::vector<std::string>& FieldHeadings(bool importMode);
    // The changed cells of one edit (field index, text) in column c, then the rules of that column.
    void EditFields(int column, const std::vector<std::pair<int, std::string>>& changed);

    // Layout commands.
    void NewLayout();
    // Asks (Yes/No) with the question text; false when the user said No.
    std::function<bool(const std::string& question)> confirm;
    bool DeleteLayout();
    void ToggleReadOnly();
    void DuplicateLayout();
    // Field commands on the field at the focused field row (0-based; -1 none); each returns the row to select.
    int AddField();
    int InsertField(int selectedField);
    int RemoveField(int selectedField);
    int MoveField(int selectedField, bool up);

    // focusedRow: the field grid's focused row (0 heading, 1.. fields; -1 none).
    ButtonStates Buttons(int focusedRow, bool sampleExists) const;

private:
    CCategoryContainer& m_requestCategories;
    bool m_import = true;
    std::string m_layoutFile;
    std::string m_sampleFile;
    std::vector<CLayout> m_layouts;
    int m_current = -1;
    int m_skipIndex = -1;
    ChoiceList m_categoryChoices;
};
} // namespace Rux::Format::ASCII::ui
