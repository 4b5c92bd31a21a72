#pragma once
// The user-defined header of the waterways administration's binary MBES
// file: waterway number, office code, job name, sub-district and the five
// status and method codes of the code lists (CWSVTable). The survey set-up
// edits it and keeps it as "wsvheader.bin" in the project's support folder;
// the DTM storage and the quality reports read the same 476 bytes
// (WsvHeaderRecord gives the reports' view of them). Texts are Windows-1252
// in the record, UTF-8 everywhere else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/reports/WsaVrx.h"
#include "platform/mfc/CString.h"

#pragma pack(push, 4)
struct sWsvUserHeader
{
    char identifier[17]; // "MBES-Binary-File"
    std::uint8_t zero17[3];
    std::int32_t waterway;
    std::int32_t office;
    char text28[40];
    char text68[80];
    char jobName[40];
    std::uint8_t runTime[24]; // filled by the MBES writer while it runs
    char text212[20];
    char subDistrict[80];
    double minKp;
    double maxKp;
    double minEasting;
    double minNorthing;
    double maxEasting;
    double maxNorthing;
    std::int32_t reserved360;
    std::int32_t positionStatus;
    std::int32_t heightStatus;
    double frequency;
    std::int32_t positioningMethod;
    std::int32_t reductionMethod;
    std::int32_t reserved388;
    std::int32_t reserved392;
    char text396[80];
};
#pragma pack(pop)
static_assert(sizeof(sWsvUserHeader) == 476);
static_assert(offsetof(sWsvUserHeader, waterway) == 20);
static_assert(offsetof(sWsvUserHeader, office) == 24);
static_assert(offsetof(sWsvUserHeader, text28) == 28);
static_assert(offsetof(sWsvUserHeader, text68) == 68);
static_assert(offsetof(sWsvUserHeader, jobName) == 148);
static_assert(offsetof(sWsvUserHeader, runTime) == 188);
static_assert(offsetof(sWsvUserHeader, text212) == 212);
static_assert(offsetof(sWsvUserHeader, subDistrict) == 232);
static_assert(offsetof(sWsvUserHeader, minKp) == 312);
static_assert(offsetof(sWsvUserHeader, maxNorthing) == 352);
static_assert(offsetof(sWsvUserHeader, reserved360) == 360);
static_assert(offsetof(sWsvUserHeader, positionStatus) == 364);
static_assert(offsetof(sWsvUserHeader, heightStatus) == 368);
static_assert(offsetof(sWsvUserHeader, frequency) == 372);
static_assert(offsetof(sWsvUserHeader, positioningMethod) == 380);
static_assert(offsetof(sWsvUserHeader, reductionMethod) == 384);
static_assert(offsetof(sWsvUserHeader, reserved388) == 388);
static_assert(offsetof(sWsvUserHeader, reserved392) == 392);
static_assert(offsetof(sWsvUserHeader, text396) == 396);
static_assert(sizeof(sWsvUserHeader) == sizeof(WsvHeaderRecord));
static_assert(offsetof(sWsvUserHeader, jobName) == offsetof(WsvHeaderRecord, orderName));
static_assert(offsetof(sWsvUserHeader, subDistrict) == offsetof(WsvHeaderRecord, subDistrict));
static_assert(offsetof(sWsvUserHeader, frequency) == offsetof(WsvHeaderRecord, frequency));

class CWSV
{
public:
    // A new record: the identifier and the defaults (frequency code 4130,
    // positioning method 3, reduction method 4, 388 holds 1).
    static sWsvUserHeader NewHeader();
    // Reads "wsvheader.bin" of a folder over the record (the run-time block
    // is cleared); true when 476 bytes were read. The record is left as it
    // was otherwise.
    static bool ReadUserDefinedWsvHeaderInformation(sWsvUserHeader& header, const std::string& folder);
    // Writes the record as the first 476 bytes of "wsvheader.bin" in the
    // folder, keeping what a longer file holds after it, through the atomic
    // save. False (with the reason) when the file could not be written.
    static bool WriteUserDefinedWsvHeaderInformation(const sWsvUserHeader& header, const std::string& folder,
                                                     std::string* error = nullptr);

    // A text field as UTF-8, bounded by the field.
    static CString GetText(const char* field, std::size_t size);
    // Stores UTF-8 text as Windows-1252, at most size - 1 bytes, zero-filled.
    static void SetText(char* field, std::size_t size, const std::string& text);
};
