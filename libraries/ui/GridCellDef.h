#pragma once
// The cell-definition convention: a grid is prepared by one initialisation
// call, then every cell is made from a definition record whose flag word
// chooses the cell class, its editing, its colours and its buttons. Hundreds
// of setup-page call sites rely on the flag values and the order of steps.
//
// Two forms behave almost alike: the free form on a plain CGridCtrl
// (InitGridCtrl, SetGridCellDef, ApplyGridCellStyle), where the caller owns
// one shared button description, and the control form on QGridCtrl, which
// owns a description per button cell. They differ in flag 0x4000, in a few
// colour and read-only rules and in the records.

#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/SystemTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CBtnDataBase;

constexpr std::uint32_t GCD_LABEL = 0x0001;
constexpr std::uint32_t GCD_EDIT = 0x0002;
constexpr std::uint32_t GCD_CHECK = 0x0004;
constexpr std::uint32_t GCD_COMBO = 0x0008;
constexpr std::uint32_t GCD_IMAGE_FROM_TEXT = 0x0010;
constexpr std::uint32_t GCD_BROWSE = 0x0020;
constexpr std::uint32_t GCD_SPIN = 0x0040;
constexpr std::uint32_t GCD_TIME = 0x0080;
constexpr std::uint32_t GCD_DATE = 0x0100;
constexpr std::uint32_t GCD_MASKED = 0x0200;
constexpr std::uint32_t GCD_INFO = 0x0400;
constexpr std::uint32_t GCD_GREY = 0x0800;
constexpr std::uint32_t GCD_CAPTION = 0x1000;
constexpr std::uint32_t GCD_HEADER_INFO = 0x2000;
constexpr std::uint32_t GCD_BUTTON_TEXT_FREE = 0x4000; // free form: text button
constexpr std::uint32_t GCD_URL = 0x4000;              // control form: hyperlink
constexpr std::uint32_t GCD_BUTTON_TEXT = 0x8000;      // control form: text button

// The base DrawText format of the free form and of date/time cells.
constexpr std::uint32_t kGcdFormatEllipsis = 0x8824;
// The control form's base format (no end ellipsis).
constexpr std::uint32_t kGcdFormat = 0x0824;

struct sGridCellDef
{
    CGridCtrl* grid = nullptr;
    CBtnDataBase* btnData = nullptr;
    int row = 0;
    int col = 0;
    std::uint32_t flags = 0;
    QString text;
    std::uint32_t format = 0;
    int margin = 0;
    int image = -1;
    const QStringList* options = nullptr;
    const std::vector<std::uint32_t>* itemData = nullptr;
    int sort = 0;
};

struct sQGridCellDef
{
    int row = 0;
    int col = 0;
    std::uint32_t flags = 0;
    QString text;
    std::uint32_t format = 0;
    int margin = 0;
    int image = -1;
    const QStringList* options = nullptr;
    const std::vector<std::uint32_t>* itemData = nullptr;
    const SYSTEMTIME* time = nullptr;
    std::uint8_t sort = 0;
};

// Steps the two forms share. The factory of the class a flag word selects
// (the last class-selecting bit in the fixed order), or none.
GridCellFactory GcdClassFor(std::uint32_t flags, bool controlForm);
// Replaces the cell's class for each class-selecting bit, in order.
void GcdReplaceClasses(CGridCtrl& grid, int row, int col, std::uint32_t flags, bool controlForm);
// |integer value of the text| modulo 16; 0 for a text that is not a number.
int GcdImageFromText(const QString& text);
// Item data for options given without any: each option's index.
std::vector<std::uint32_t> GcdIndexData(qsizetype count);
QDateTime GcdTimeFromSystemTime(const SYSTEMTIME* st);
SYSTEMTIME GcdSystemTimeFrom(const QDateTime& t);

// Free form.
void InitGridCtrl(CGridCtrl* grid, int columns, int rows, CBtnDataBase* btnData, const std::vector<QIcon>* images,
                  int fixedRows, int fixedCols, bool compactRows);
void SetGridCellDef(sGridCellDef def);
void ApplyGridCellStyle(CGridCellBase* cell, std::uint32_t flags, const QString& text, int check,
                        const SYSTEMTIME* time);
