/*
 * Turns a text list into OPC UA node references and lets the user edit such references in two
 * nested dialogs. The manager keeps its nodes in m_nodes and rebuilds the whole list widget after
 * each change, with the index of the node stored in its row. Adding and editing share EditNode,
 * told apart by m_selected, which runs the node dialog on a copy and takes the result only when it
 * is accepted. OnInitDialog reads the public fields, so they have to be set before it is called.
 */
#include "Utilities/Wendrel/NodeDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include <sstream>

#include "libraries/ui/DialogControls.h"
#include "libraries/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

std::vector<OpcNodeRef> ParseNodeList(const std::string& text)
{
    std::vector<OpcNodeRef> nodes;
    std::istringstream in(text);
    std::string line;
    char separator = ';';
    bool first = true;
    // The limit counts accepted nodes, so skipped lines do not use it up. Once it is reached, the
    // rest of the text is left unread.
    while (std::getline(in, line) && nodes.size() < kMaxImportedNodes)
    {
        // getline removes only the line feed. The carriage return of a Windows line has to go
        // before the length test below, or a first line holding just the separator would count as
        // two characters.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first)
        {
            // Only the very first line can name the separator. A list that starts with a line ","
            // is split at commas from its second line on, while a longer first line is already a
            // node and goes on to Parse.
            first = false;
            if (line.size() == 1)
            {
                separator = line[0];
                continue;
            }
        }
        OpcNodeRef node;
        node.Parse(line, separator);
        if (node.IsValid())
            nodes.push_back(node);
    }
    return nodes;
}

CDiaAddNode::CDiaAddNode(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Add Node");
    auto* form = new QFormLayout(this);
    form->addRow("Name*:", m_nameEdit = new QLineEdit);
    SetDlgItemId(m_nameEdit, 1146);
    form->addRow("Identifier:", m_identifierEdit = new QLineEdit);
    SetDlgItemId(m_identifierEdit, 1143);
    form->addRow("Namespace:", m_namespaceEdit = new QLineEdit);
    SetDlgItemId(m_namespaceEdit, 1144);
    // The pattern also accepts an empty field, so UpdateOkButton has to test for that itself.
    m_namespaceEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    form->addRow(new QLabel("* not required"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaAddNode::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDiaAddNode::reject);
    connect(m_identifierEdit, &QLineEdit::textChanged, this, &CDiaAddNode::UpdateOkButton);
    connect(m_namespaceEdit, &QLineEdit::textChanged, this, &CDiaAddNode::UpdateOkButton);
}

void CDiaAddNode::OnInitDialog()
{
    m_namespace = std::to_string(m_node.namespaceIndex);
    m_nameEdit->setText(QString::fromStdString(m_node.name));
    m_identifierEdit->setText(QString::fromStdString(m_node.identifier));
    m_namespaceEdit->setText(QString::fromStdString(m_namespace));
    UpdateOkButton();
}

void CDiaAddNode::ReadControls()
{
    m_node.name = m_nameEdit->text().toStdString();
    m_node.identifier = m_identifierEdit->text().toStdString();
    m_namespace = m_namespaceEdit->text().toStdString();
}

// Runs on each change of the identifier or the namespace and writes the controls into m_node
// straight away, before OK is pressed. An empty namespace is not handed to SetNamespace; it only
// disables OK.
void CDiaAddNode::UpdateOkButton()
{
    ReadControls();
    if (!m_namespace.empty())
        m_node.SetNamespace(m_namespace);
    m_ok->setEnabled(!m_node.identifier.empty() && !m_namespace.empty());
}

void CDiaAddNode::accept()
{
    // Changes to the name alone do not trigger UpdateOkButton, so this call is what brings the
    // last edit of the name into m_node.
    UpdateOkButton();
    // The node's name and identifier go to the file, which is Windows-1252 text.
    for (QLineEdit* edit : {m_nameEdit, m_identifierEdit})
        if (const std::string value = edit->text().toStdString(),
            text = CharacterNotHeldMessage(std::string(edit == m_nameEdit ? "The node name" : "The node identifier") +
                                               " \"" + value + "\"",
                                           value);
            !text.empty())
        {
            // The dialog stays open with the focus in the refused field. The name is checked
            // first, so if both fields are refused, the identifier is reported on the next
            // attempt.
            RefuseOnPage("Add Node dialog", text);
            edit->setFocus();
            return;
        }
    // Repeats the condition of the OK button for calls that do not come through it.
    if (!m_node.identifier.empty() && !m_namespace.empty())
        QDialog::accept();
}

// Builds the controls and connects them to the handlers below. Edits go straight into m_nodes and
// Cancel does not roll them back, so a caller has to look at the dialog's result before taking the
// list.
DiaManageNodes::DiaManageNodes(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Manage Nodes");
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list = new QTreeWidget, 0, 0, 5, 1);
    SetDlgItemId(m_list, 1159);
    m_list->setHeaderLabels({"Nodes"});
    m_list->setRootIsDecorated(false);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    auto* add = new QPushButton("&Add...");
    layout->addWidget(add, 0, 1);
    layout->addWidget(m_edit = new QPushButton("&Edit..."), 1, 1);
    layout->addWidget(m_remove = new QPushButton("&Remove"), 2, 1);
    auto* import = new QPushButton("Import List");
    layout->addWidget(import, 3, 1);
    layout->addWidget(m_showNamesBox = new QCheckBox("Show names"), 5, 0);
    SetDlgItemId(m_showNamesBox, 1153);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 6, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &DiaManageNodes::OnBnClickedAdd);
    connect(m_edit, &QPushButton::clicked, this, &DiaManageNodes::OnBnClickedEdit);
    connect(m_remove, &QPushButton::clicked, this, &DiaManageNodes::OnBnClickedRemove);
    connect(import, &QPushButton::clicked, this, &DiaManageNodes::OnBnClickedImportList);
    // clicked is emitted for the user's clicks but not for setChecked, so OnInitDialog can set the
    // box without filling the list a second time.
    connect(m_showNamesBox, &QCheckBox::clicked, this, [this](bool on) {
        m_showNames = on;
        FillList();
    });
    connect(m_list, &QTreeWidget::itemClicked, this, &DiaManageNodes::OnNMClickList);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &DiaManageNodes::OnNMDblclkList);
    // EditNode calls this without testing it, so a replacement must not be empty.
    m_runAddNode = [](CDiaAddNode& dialog) { return dialog.exec(); };
}

void DiaManageNodes::OnInitDialog()
{
    m_showNamesBox->setChecked(m_showNames);
    // FillList may set m_selected by finding m_current among the nodes, so it has to run before
    // the buttons are enabled from that value.
    FillList();
    m_edit->setEnabled(m_selected >= 0);
    m_remove->setEnabled(m_selected >= 0);
}

// Rebuilds the rows in the order of m_nodes and selects the one whose key equals that of
// m_current. If several match, the last one wins; if none does, m_selected keeps its value and
// that row is selected, provided it exists.
void DiaManageNodes::FillList()
{
    m_list->clear();
    const std::string currentKey = m_current.GetKey();
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
    {
        const OpcNodeRef& n = m_nodes[i];
        std::string text = n.GetKey();
        if (m_showNames)
            text = n.name.empty() ? "(" + text + ")" : n.name;
        auto* item = new QTreeWidgetItem(m_list, QStringList(QString::fromStdString(text)));
        // The handlers get from a row to its node through this index. It is valid only until
        // m_nodes changes, which is why a change has to be followed by a refill.
        item->setData(0, Qt::UserRole, int(i));
        if (n.GetKey() == currentKey)
            m_selected = int(i);
    }
    if (m_selected >= 0 && m_selected < m_list->topLevelItemCount())
    {
        QTreeWidgetItem* item = m_list->topLevelItem(m_selected);
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
        m_list->setFocus();
    }
}

int DiaManageNodes::FirstSelectedRow() const
{
    const auto selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

// Edits the node of row m_selected, or adds a new one when m_selected is -1 or not a row of the
// list. Cancelling returns before m_nodes is touched.
void DiaManageNodes::EditNode()
{
    const bool editing = m_selected >= 0 && m_selected < m_list->topLevelItemCount();
    std::size_t index = 0;
    CDiaAddNode dialog(this);
    if (editing)
    {
        index = std::size_t(m_list->topLevelItem(m_selected)->data(0, Qt::UserRole).toInt());
        if (index < m_nodes.size())
            dialog.m_node = m_nodes[index];
    }
    dialog.OnInitDialog();
    if (m_runAddNode(dialog) != QDialog::Accepted)
        return;
    const OpcNodeRef result = dialog.m_node;
    // Nodes are compared by key. Adding one whose key is already listed leaves the list as it is,
    // even if the name differs, and m_current then makes FillList select the existing entry.
    const bool exists =
        std::any_of(m_nodes.begin(), m_nodes.end(), [&](const OpcNodeRef& n) { return n.GetKey() == result.GetKey(); });
    if (editing && index < m_nodes.size())
        m_nodes[index] = result;
    else if (!exists)
        m_nodes.push_back(result);
    m_current = result;
    FillList();
}

void DiaManageNodes::OnBnClickedAdd()
{
    // Without this, EditNode would open the selected node instead of starting a new one.
    m_selected = -1;
    EditNode();
}

void DiaManageNodes::OnBnClickedEdit()
{
    m_selected = FirstSelectedRow();
    EditNode();
}

void DiaManageNodes::OnBnClickedRemove()
{
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    // m_current and m_selected are both reset before the refill. A stale m_selected of 2, for
    // example, would make FillList select the node that moved up into row 2.
    m_current = OpcNodeRef();
    const int index = m_list->topLevelItem(row)->data(0, Qt::UserRole).toInt();
    if (index >= 0 && std::size_t(index) < m_nodes.size())
        m_nodes.erase(m_nodes.begin() + index);
    m_selected = -1;
    FillList();
}

void DiaManageNodes::ImportListFile(const std::string& path)
{
    // Binary mode leaves line ends as they are, and ParseNodeList deals with them. A file that
    // cannot be opened leaves the list unchanged.
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    for (OpcNodeRef& n : ParseNodeList(text.str()))
        m_nodes.push_back(std::move(n));
    FillList();
}

void DiaManageNodes::OnBnClickedImportList()
{
    CRUXFileDialog dialog(true, "txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Text Files (*.txt)|*.txt|",
                          this);
    if (Rux::GetFileDialogService()->RunFileDialog(dialog) != IDOK)
        return;
    ImportListFile(static_cast<const char*>(dialog.GetPathName()));
}

void DiaManageNodes::OnNMClickList()
{
    // Remembering the clicked node in m_current lets a later refill, such as after switching the
    // names on or off, select it again.
    m_selected = FirstSelectedRow();
    if (m_selected >= 0)
    {
        const int index = m_list->topLevelItem(m_selected)->data(0, Qt::UserRole).toInt();
        if (index >= 0 && std::size_t(index) < m_nodes.size())
            m_current = m_nodes[std::size_t(index)];
    }
    m_edit->setEnabled(m_selected >= 0);
    m_remove->setEnabled(m_selected >= 0);
}

void DiaManageNodes::OnNMDblclkList()
{
    m_selected = FirstSelectedRow();
    EditNode();
}
