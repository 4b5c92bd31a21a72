#pragma once
// The file preview of the layout editor: a modeless window that shows the
// first lines of the sample file with line numbers and a column ruler in a
// fixed-width font, so that the user can read off the columns of a
// fixed-width field while editing a layout. The editor keeps one preview and
// hands it the file again at every "Preview".
#include <string>

#include "libraries/ui/RuxDialog.h"

class QPlainTextEdit;

namespace Rux::Format::ASCII::ui
{
class CDiaASCIIPreview : public Rux::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 50601;
    static constexpr int IDC_PREVIEW_TEXT = 50606;

    explicit CDiaASCIIPreview(QWidget* parent = nullptr);
    ~CDiaASCIIPreview() override;

    // Reads the file and shows it; the window is created on first use.
    void ShowFile(const std::string& path);
    bool OnInitDialog();

    const std::string& Text() const { return m_text; }
    const std::string& Path() const { return m_path; }
    int LinesRead() const { return m_lines; }
    int TabLines() const { return m_tabLines; }
    int LongestLine() const { return m_longest; }
    QPlainTextEdit* Edit() const { return m_edit; }

private:
    QPlainTextEdit* m_edit = nullptr;
    std::string m_text;
    std::string m_path;
    int m_lines = 0;
    int m_tabLines = 0;
    int m_longest = 0;
    bool m_initialised = false;
};
} // namespace Rux::Format::ASCII::ui
