#pragma once
// The OPC UA nodes of a definition kept by hand: Manage Nodes lists them and
// adds, edits, removes and imports them from a text list; Add Node edits one.
#include <QDialog>

#include <string>
#include <vector>

#include "Utilities/Wendrel/InputDefinition.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The nodes of an import list: one node per line as identifier, namespace
// and optional name. The separator is ';' unless the first line is one
// character long, which then is the separator. Lines without an identifier
// or with namespace 0 or no number are skipped. At most kMaxNodes are taken.
std::vector<OpcNodeRef> ParseNodeList(const std::string& text);
constexpr std::size_t kMaxImportedNodes = 100000;

class CDiaAddNode : public QDialog
{
    Q_OBJECT
public:
    explicit CDiaAddNode(QWidget* parent = nullptr);
    OpcNodeRef m_node;
    std::string m_namespace = "0";

    void OnInitDialog();
    void UpdateOkButton();
    void accept() override;

    QLineEdit* m_nameEdit;
    QLineEdit* m_identifierEdit;
    QLineEdit* m_namespaceEdit;
    QPushButton* m_ok;

private:
    void ReadControls();
};

class DiaManageNodes : public QDialog
{
    Q_OBJECT
public:
    explicit DiaManageNodes(QWidget* parent = nullptr);

    std::vector<OpcNodeRef> m_nodes;
    OpcNodeRef m_current;
    int m_selected = -1;
    bool m_showNames = true;

    void OnInitDialog();
    void FillList();
    void EditNode();
    void OnBnClickedAdd();
    void OnBnClickedEdit();
    void OnBnClickedRemove();
    void OnBnClickedImportList();
    // The import of one file (what Import List does after the file dialog).
    void ImportListFile(const std::string& path);
    void OnNMClickList();
    void OnNMDblclkList();

    QTreeWidget* List() const { return m_list; }
    // How Add Node is run: modally unless a test drives it.
    std::function<int(CDiaAddNode&)> m_runAddNode;

private:
    int FirstSelectedRow() const;

    QTreeWidget* m_list;
    QPushButton *m_edit, *m_remove;
    QCheckBox* m_showNamesBox;
};
