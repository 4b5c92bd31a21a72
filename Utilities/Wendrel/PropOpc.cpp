/*
 * Runs an external program to scan a server and turns its JSON output into a tree of OpcNode
 * values that the user picks from. A scan starts in OnBnClickedScan and ends by the process
 * ending, the time-out or an abort; these three meet in EndScan, which reads or discards the scan
 * file and gives the wizard its buttons back. KillScan is the silent way out when the page or its
 * sheet goes. The tree entries hold raw addresses of nodes inside m_root, so the tree must be
 * emptied before m_root changes. OnKillActive follows those addresses to build the definition's
 * node list.
 */
#include "Utilities/Wendrel/PropOpc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>

#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <sstream>

#include "libraries/drivers/DriverInstallation.h"
#include "libraries/ui/DialogControls.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;

namespace
{
// A missing or null member counts as 0 and succeeds; a value that does not fit an int fails. A
// node read without an "Id" therefore gets id 0, not the -1 of a cleared OpcNode.
bool IntMember(const Json::Value& json, const char* name, int& out)
{
    const Json::Value& v = json[name];
    if (v.isNull())
    {
        out = 0;
        return true;
    }
    if (!v.isInt())
        return false;
    out = v.asInt();
    return true;
}
} // namespace

// Fills the node member by member and recurses for its children. A failure can leave it half
// filled, so callers pass a fresh node and drop it on false. The recursion is only as deep as the
// parser let the text nest.
bool OpcNode::FromJson(const Json::Value& json, OpcNode& node)
{
    if (!json.isObject())
        return false;
    const Json::Value& browse = json["BrowseName"];
    if (!browse.isNull() && !browse.isString())
        return false;
    node.displayName = browse.isString() ? browse.asString() : std::string();
    node.node.name = node.displayName;
    if (!IntMember(json, "ParentId", node.parentId) || !IntMember(json, "Id", node.id) ||
        !IntMember(json, "NodeClass", node.nodeClass))
        return false;
    const Json::Value& ref = json["Node"];
    if (!ref.isNull())
    {
        if (!ref.isObject() || !IntMember(ref, "Type", node.node.identifierType))
            return false;
        // The identifier is kept as text whatever its JSON kind: the number 85 becomes "85". An
        // object or array is refused, null clears it.
        const Json::Value& id = ref["Identifier"];
        if (id.isNull())
            node.node.identifier.clear();
        else if (id.isString())
            node.node.identifier = id.asString();
        else if (id.isIntegral() || id.isDouble() || id.isBool())
            node.node.identifier = id.asString();
        else
            return false;
        // The index is stored as an int, so negative values and those above 0x7fffffff are refused
        // instead of wrapping.
        const Json::Value& ns = ref["NamespaceIndex"];
        if (ns.isNull())
            node.node.namespaceIndex = 0;
        else if (ns.isUInt() && ns.asUInt() <= 0x7fffffffu)
            node.node.namespaceIndex = int(ns.asUInt());
        else
            return false;
    }
    const Json::Value& children = json["Childs"];
    if (children.isNull())
        return true;
    if (!children.isArray())
        return false;
    // One bad child fails the whole tree; there are no partial results.
    for (const Json::Value& c : children)
    {
        OpcNode child;
        if (!FromJson(c, child))
            return false;
        node.children.push_back(std::move(child));
    }
    return true;
}

// On false the root is cleared and message says why, though message can be empty when the scan's
// own error carries no text.
bool OpcNode::ParseScan(const std::string& text, OpcNode& root, std::string& message)
{
    root.Clear();
    Json::CharReaderBuilder builder;
    // A node level takes two nesting levels, its object and its "Childs" array, so 256 allows
    // roughly 128 levels of nodes.
    builder["stackLimit"] = kMaxJsonDepth;
    builder["collectComments"] = false;
    Json::Value json;
    std::string errors;
    bool parsed = false;
    // JsonCpp throws when the stack limit is passed, where plain syntax errors only make parse
    // return false. Both end in the same message.
    try
    {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &json, &errors);
    }
    catch (const std::exception&)
    {
        parsed = false;
    }
    if (!parsed)
    {
        message = "failed to read opc nodes";
        return false;
    }
    // null, {} and [] all end here as "No nodes found". An array with content passes this test and
    // is refused by FromJson, which takes objects only.
    if ((!json.isObject() && !json.isArray()) || json.empty())
    {
        message = "No nodes found";
        return false;
    }
    if (json.isObject() && json.isMember("ScanError"))
    {
        const Json::Value& error = json["ScanError"];
        message = error.isObject() && error["Message"].isString() ? error["Message"].asString() : std::string();
        return false;
    }
    // Parsed into a local node first, so that a failure halfway leaves the caller's root cleared.
    OpcNode node;
    if (!FromJson(json, node))
    {
        message = "failed to read opc nodes";
        return false;
    }
    root = std::move(node);
    return true;
}

OpcNode OpcNode::LoadScanFile(const std::string& path)
{
    OpcNode root;
    Rux::InFile in(path, std::ios::binary);
    std::string text;
    if (in)
    {
        // One byte more than the limit is asked for: a file of exactly 64 MiB is accepted, while a
        // longer one fills the extra byte and fails the size test below without being read in
        // full.
        text.resize(kMaxFileBytes + 1);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(in.gcount()));
    }
    std::string message;
    // Reading a file shorter than the buffer sets the stream's fail state, so is_open() is tested
    // here and not the stream itself.
    if (!in.is_open() || text.size() > kMaxFileBytes)
        message = "failed to read opc nodes";
    else if (ParseScan(text, root, message))
        return root;
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONERROR);
    return root;
}

// Returns an empty string when no folder is found or the file cannot be created; OnBnClickedScan
// treats that as a failed start. A relative XDG_RUNTIME_DIR is ignored and the fallback folder
// used.
std::string MakeScanFilePath()
{
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folder = runtime;
    else if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, folder, true))
        return {};
    folder += "/rux-wendrel";
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, mkstemp fails below and the
    // result is empty.
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    // mkstemp replaces the six X in place, so name holds the real path afterwards.
    std::string name = folder + "/opcscan-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

// The header only declares this type. The page's constructor and destructor must stay in this
// file, since unique_ptr needs the full type to delete it.
struct CPropOpc::Scan
{
    Rux::Process process;
};

CPropOpc::CPropOpc(CInputSheetSetup* sheet) : m_sheet(sheet)
{
    setTitle("OPC Configuration");
    auto* layout = new QVBoxLayout(this);
    auto* general = new QGroupBox("General");
    (new QVBoxLayout(general))
        ->addWidget(new QLabel("This section can be skipped if you dont have access to the server \nor want to add "
                               "the nodes manually in the next page"));
    layout->addWidget(general);
    auto* server = new QGroupBox("Server Endpoint");
    auto* sl = new QGridLayout(server);
    sl->addWidget(m_endpoint = new QLineEdit, 0, 0);
    SetDlgItemId(m_endpoint, 1160);
    sl->addWidget(m_scan = new QPushButton("Scan"), 0, 1);
    SetDlgItemId(m_scan, 1149);
    sl->addWidget(m_abort = new QPushButton("Abort"), 0, 2);
    sl->addWidget(m_progress = new QProgressBar, 1, 0, 1, 3);
    SetDlgItemId(m_progress, 1152);
    layout->addWidget(server);
    auto* tree = new QGroupBox("Server layout");
    auto* tl = new QVBoxLayout(tree);
    tl->addWidget(new QLabel("The selected node and child nodes are used to link a node to an observation"));
    tl->addWidget(m_tree = new QTreeWidget);
    SetDlgItemId(m_tree, 1148);
    m_tree->setHeaderHidden(true);
    layout->addWidget(tree, 1);
    m_abort->hide();
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CPropOpc::OnTimer);
    connect(m_scan, &QPushButton::clicked, this, &CPropOpc::OnBnClickedScan);
    connect(m_abort, &QPushButton::clicked, this, &CPropOpc::OnBnClickedAbort);
    // Runs for typed text and also for the setText in OnSetActive, so the definition's endpoint
    // follows the edit at each change, before OnKillActive checks it.
    connect(m_endpoint, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_sheet->Definition().endpoint = t.toStdString();
        m_scan->setEnabled(!t.isEmpty() && !IsScanning());
    });
    // A closed dialog may live on for a while, so the scan is ended here and not only in the
    // destructor. KillScan does nothing on the second call.
    connect(sheet, &QDialog::finished, this, &CPropOpc::KillScan);
}

CPropOpc::~CPropOpc()
{
    KillScan();
}

bool CPropOpc::IsScanning() const
{
    return m_process != nullptr;
}

void CPropOpc::OnSetActive()
{
    m_endpoint->setText(QString::fromStdString(m_sheet->Definition().endpoint));
    // Taken from the edit and not from the definition, so that OnKillActive compares two texts of
    // the same control to see whether the user changed it.
    m_shownEndpoint = m_endpoint->text();
    m_endpoint->setFocus();
    m_progress->setRange(0, 5000);
    m_progress->setValue(0);
    m_progress->hide();
    m_scan->setEnabled(!m_endpoint->text().isEmpty());
}

void CPropOpc::OnBnClickedScan()
{
    CInputDefinition& d = m_sheet->Definition();
    d.endpoint = m_endpoint->text().toStdString();
    if (d.endpoint.empty())
    {
        AfxMessageBox("No endpoint is entered.", MB_OK | MB_ICONWARNING);
        return;
    }
    if (IsScanning())
        return;
    m_scanFile = MakeScanFilePath();
    const auto inst = DriversIO::Installation::Get();
    Rux::SpawnOptions options;
    options.program = inst->ResolveExecutable(m_sheet->Executables().opcUaInput);
    options.args = {"-u:" + d.endpoint, "-o:" + m_scanFile, "-s"};
    options.stdin_fd = Rux::kNullStream;
    options.stdout_fd = Rux::kNullStream;
    options.stderr_fd = Rux::kNullStream;
    options.new_process_group = true;
    auto scan = std::make_unique<Scan>();
    // If the file or the program is missing, nothing is spawned and the process stays invalid,
    // which leads into the one failure path below.
    if (!m_scanFile.empty() && !options.program.empty())
        scan->process = Rux::Process::Spawn(options);
    if (!scan->process.Valid())
    {
        if (!m_scanFile.empty())
            ::unlink(m_scanFile.c_str());
        m_scanFile.clear();
        m_progress->hide();
        AfxMessageBox("Could not start scanning process", MB_OK | MB_ICONERROR);
        return;
    }
    // From here on IsScanning() is true and the page incomplete; completeChanged makes the wizard
    // ask isComplete() again.
    m_process = std::move(scan);
    m_sheet->SetWizardButtons(false);
    emit completeChanged();
    // The old entries point into m_root, which the end of the scan replaces. The placeholder
    // carries no address.
    m_tree->clear();
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList("Loading nodes...")));
    m_notifier = new QSocketNotifier(m_process->process.Fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CPropOpc::OnProcessEnded);
    m_timerId = kScanTimerId;
    m_elapsedMs = 0;
    m_timer->start();
    m_scan->setEnabled(false);
    m_abort->show();
    m_progress->show();
}

void CPropOpc::OnTimer()
{
    if (!IsScanning())
        return;
    m_elapsedMs += m_timer->interval();
    // Runs from 0 to 5000 in steps of 100 and wraps: 5000 + 100 is 5100, and 5100 % 5100 is 0. It
    // shows activity, not progress.
    m_progress->setValue((m_progress->value() + 100) % 5100);
    if (m_elapsedMs >= m_timeoutMs)
    {
        // The scan is ended before the message box opens, because timer events go on while the box
        // is up and would find the scan still running. The seconds are rounded up: 1500 ms reads
        // as 2 s.
        EndScan(false, nullptr);
        AfxMessageBox(("The scan did not finish within " + std::to_string((m_timeoutMs + 999) / 1000) + " s.").c_str(),
                      MB_OK | MB_ICONERROR);
        emit scanFinished();
    }
}

void CPropOpc::OnProcessEnded()
{
    if (!IsScanning())
        return;
    m_process->process.Wait(0);
    EndScan(true, nullptr);
    emit scanFinished();
}

void CPropOpc::OnBnClickedAbort()
{
    if (!IsScanning())
        return;
    EndScan(false, nullptr);
    emit scanFinished();
}

// Ends the process and removes its file without touching the tree, the buttons or any message,
// which makes it fit for the destructor.
void CPropOpc::KillScan()
{
    if (!m_process)
        return;
    // The process was started as leader of its own group, so the negative pid reaches its children
    // too. This must come before Wait: once the process is reaped, its pid may belong to another
    // one.
    const pid_t pid = m_process->process.Pid();
    if (pid > 0 && m_process->process.IsRunning())
        ::kill(-pid, SIGKILL);
    m_process->process.Terminate();
    m_process->process.Wait(1000);
    m_process.reset();
    if (m_notifier)
        delete m_notifier;
    m_timer->stop();
    m_timerId = 0;
    if (!m_scanFile.empty())
        ::unlink(m_scanFile.c_str());
    m_scanFile.clear();
}

// The process is gone before the file is read, so the content is final, and IsScanning() is
// already false if LoadScanFile shows a message box.
void CPropOpc::EndScan(bool readFile, const char*)
{
    m_progress->setValue(5000);
    m_timer->stop();
    m_timerId = 0;
    const std::string file = m_scanFile;
    m_scanFile.clear();
    if (readFile)
    {
        m_process->process.Wait(1000);
        m_process.reset();
        if (m_notifier)
            delete m_notifier;
        m_root = OpcNode::LoadScanFile(file);
        FillNodeTree();
    }
    else
    {
        // KillScan removes the file named by m_scanFile, so the name is put back for it. The
        // unlink further down then finds nothing, which does no harm.
        m_scanFile = file;
        KillScan();
        m_tree->clear();
        m_root.Clear();
    }
    if (!file.empty())
        ::unlink(file.c_str());
    m_sheet->SetWizardButtons(true);
    emit completeChanged();
    m_scan->setEnabled(!m_endpoint->text().isEmpty());
    m_abort->hide();
    m_progress->hide();
}

void CPropOpc::InsertChildNodes(QTreeWidgetItem* parent, const OpcNode& node)
{
    for (const OpcNode& child : node.children)
    {
        // Leaves out objects with nothing below them. Only direct children count: a folder holding
        // one empty folder is still shown, without an entry below it.
        if (!child.IsVariable() && child.children.empty())
            continue;
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(child.displayName)));
        // The address stays valid as long as no children vector in m_root is changed.
        item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&child)));
        InsertChildNodes(item, child);
    }
}

void CPropOpc::FillNodeTree()
{
    // A cleared root has id -1 and passes this test, as LoadScanFile has already told the user why
    // there is no tree.
    if (m_root.id != -1 && m_root.children.empty())
    {
        AfxMessageBox("Scan resulted in an empty node", MB_OK);
        return;
    }
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList(QString::fromStdString(m_root.displayName)));
    root->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&m_root)));
    QTreeWidgetItem* first = nullptr;
    for (const OpcNode& child : m_root.children)
    {
        auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdString(child.displayName)));
        item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&child)));
        InsertChildNodes(item, child);
        // Preselects the first branch not named "Server"; unless the user picks another entry,
        // OnKillActive collects from there.
        if (!first && child.displayName != "Server")
            first = item;
    }
    root->setExpanded(true);
    if (first)
    {
        first->setExpanded(true);
        m_tree->setCurrentItem(first);
    }
    m_tree->setUpdatesEnabled(true);
}

// Searches depth first in file order, using its own stack. With duplicate ids the first one found
// wins; an unknown id gives nullptr.
const OpcNode* CPropOpc::FindNodeById(int id) const
{
    if (m_root.id == id)
        return &m_root;
    std::vector<const OpcNode*> stack;
    for (auto it = m_root.children.rbegin(); it != m_root.children.rend(); ++it)
        stack.push_back(&*it);
    while (!stack.empty())
    {
        const OpcNode* n = stack.back();
        stack.pop_back();
        if (n->id == id)
            return n;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(&*it);
    }
    return nullptr;
}

// Back runs this as well but ignores the result, so a refusal holds the page on Next only.
bool CPropOpc::OnKillActive()
{
    CInputDefinition& d = m_sheet->Definition();
    const std::string endpoint = m_endpoint->text().toStdString();
    if (const std::string text = CharacterNotHeldMessage("The endpoint \"" + endpoint + "\"", endpoint,
                                                         m_endpoint->text() != m_shownEndpoint);
        !text.empty())
    {
        RefuseOnPage("OPC Configuration page", text);
        m_endpoint->setFocus();
        return false;
    }
    d.endpoint = m_endpoint->text().toStdString();
    // Cleared only after the endpoint has passed, so a refusal leaves the node list as it was.
    d.nodes.clear();
    const OpcNode* start = &m_root;
    if (QTreeWidgetItem* selected = m_tree->currentItem())
    {
        // A selected variable stands for its parent: choosing a variable with parentId 3 starts at
        // node 3 and so takes in its siblings. If no such parent exists, the node list stays
        // empty.
        const auto p = selected->data(0, Qt::UserRole).value<quintptr>();
        start = p ? reinterpret_cast<const OpcNode*>(p) : &m_root;
        // Only a bounded number of steps: ids come from the scan file and may loop.
        for (int steps = 0; start && start->IsVariable() && steps < 100000; ++steps)
            start = FindNodeById(start->parentId);
        if (!start || start->IsVariable())
            return true;
    }
    // Children are pushed in reverse so that they are popped in file order. The start node itself
    // is not collected, only what lies below it, including variables under variables.
    std::vector<const OpcNode*> stack;
    for (auto it = start->children.rbegin(); it != start->children.rend(); ++it)
        stack.push_back(&*it);
    while (!stack.empty())
    {
        const OpcNode* n = stack.back();
        stack.pop_back();
        if (n->IsVariable())
            d.nodes.push_back(n->node);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(&*it);
    }
    return true;
}
