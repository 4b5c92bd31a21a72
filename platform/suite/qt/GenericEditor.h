#pragma once
// Stand-ins for the suite's generic editor library: the layout editor of
// ASCII output layouts and the format-specifier editor of a log file's path
// and events word. Callers hand them the suite's request records, whose
// layouts are kept byte for byte; the stand-ins edit what the records carry
// (the log file's folder and name with two option bits, the events word,
// and the XML text of a log file layout).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

#pragma pack(push, 1)
struct sFormatSpecifierRequest
{
    std::int32_t what;       // 7 the log file path, 9 the events word
    std::int32_t outputKind; // 3 log files
    char value[261];         // in and out
    char templatePath[261];
    std::uint8_t option3; // output flag bit 3, in and out
    std::uint8_t option5; // output flag bit 5, in and out
};
struct sGenericEditorRequest
{
    char reserved0[261];
    char templatePath[261]; // empty: a new layout
    char database[261];
    char reserved783[34];
    char reserved817[261];
    char reserved1078[262];
    std::int32_t kind; // 3 log file layouts
    std::int32_t minusOne1344;
    std::int32_t minusOne1348;
    std::int32_t zero1352;
};
#pragma pack(pop)
static_assert(sizeof(sFormatSpecifierRequest) == 532);
static_assert(offsetof(sFormatSpecifierRequest, value) == 8);
static_assert(offsetof(sFormatSpecifierRequest, templatePath) == 269);
static_assert(offsetof(sFormatSpecifierRequest, option3) == 530);
static_assert(offsetof(sFormatSpecifierRequest, option5) == 531);
static_assert(sizeof(sGenericEditorRequest) == 1356);
static_assert(offsetof(sGenericEditorRequest, templatePath) == 261);
static_assert(offsetof(sGenericEditorRequest, database) == 522);
static_assert(offsetof(sGenericEditorRequest, reserved783) == 783);
static_assert(offsetof(sGenericEditorRequest, reserved817) == 817);
static_assert(offsetof(sGenericEditorRequest, reserved1078) == 1078);
static_assert(offsetof(sGenericEditorRequest, kind) == 1340);
static_assert(offsetof(sGenericEditorRequest, zero1352) == 1352);

// Copies text into a record's field, cut to leave the terminator.
void SetRequestText(char* field, std::size_t size, const std::string& text);
std::string GetRequestText(const char* field, std::size_t size);

// 1 when the operator confirmed; the record's value and option bytes then
// hold the edit.
int InvokeFormatSpecifier(sFormatSpecifierRequest* request);
// Returns when the operator closes the editor; the layout file is saved by
// the editor itself (atomically), a new one where the operator chooses.
void InvokeGenericEditor(sGenericEditorRequest* request, QWidget* owner);

// Replace the editors' windows (tests and batch runs); empty restores them.
void SetFormatSpecifierHandler(std::function<int(sFormatSpecifierRequest&)> handler);
void SetGenericEditorHandler(std::function<void(sGenericEditorRequest&, QWidget*)> handler);
