#pragma once
// The "Line History" dialog: the history entries of a list of lines from
// the session setup's working history, one block of rows per line with a
// separator between blocks, in columns the operator chooses. Comments can
// be edited in place or with the small "Edit Comment" dialog, entries
// deleted, and the whole working history viewed as XML in the desktop's
// browser (a private temporary copy). It writes only into the working
// history; the column choices and window rectangle are the document's
// planning-page settings and are kept at once.
#include "Core/setup/session/HistoryRows.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QGridCtrl;
class QPlainTextEdit;
class QPushButton;

namespace Rux::SessionSetup
{
class CSetupPageHost;

class CDiaEditComment : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 160;
    explicit CDiaEditComment(QWidget* parent = nullptr);
    void OnInitDialog();
    void accept() override;

    CString m_strComment;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_edit = nullptr;
};

class CDiaSessionHistory : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 2847;
    enum : unsigned
    {
        kCmdEditComment = 33162,
        kCmdDelete = 33148,
        kCmdViewInBrowser = 33160,
        kCmdAutoSize = 33123,
        kCmdFitColumns = 33124,
    };

    CDiaSessionHistory(CSetupPageHost& setup, QWidget* parent);

    void OnInitDialog();
    // Runs the dialog modally (tests replace the run).
    void RunModal();
    static std::function<void(CDiaSessionHistory&)>& TestRun();

    void EditComment();
    void DeleteEntries();
    void ViewInBrowser();
    void StoreEditedComments();
    void OnShowAll(bool checked);
    void OnCommand(unsigned id);
    void OnGridClick(int row, int col);
    void OnGridRClick(int row, int col);

    std::vector<sHistoryLine> m_aLines;
    bool m_bShowAll = false;
    bool m_bChanged = false;
    // Asks for a comment; false on Cancel (tests answer for the operator).
    std::function<bool(CString&)> m_editComment;

    QGridCtrl& Grid() const { return *m_grid; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* CommentButton() const { return m_comment; }
    QCheckBox* ShowAllBox() const { return m_showAll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    void accept() override {} // Enter does not close the dialog

private:
    void Rebuild();
    void FillRows();
    void SizeColumns();
    void ReadSelection();
    bool SelectionValid() const;
    void UpdateButtons();
    // The row's line and entry index, false for separators and unknown lines.
    bool RowEntry(int row, int& line, int& entry) const;
    void Refill();
    std::uint32_t& ColumnWord() const;

    CSetupPageHost& m_setup;
    QGridCtrl* m_grid = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_comment = nullptr;
    QPushButton* m_browser = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_showAll = nullptr;
    std::vector<int> m_aColumns;
    int m_rcSelection[4] = {-1, -1, -1, -1};
};
} // namespace Rux::SessionSetup
