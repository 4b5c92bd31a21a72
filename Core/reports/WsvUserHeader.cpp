/*
 * Creates, loads and saves the 476-byte header record as a raw memory image, so the struct's
 * layout is the file format. GetText and SetText convert its text fields between the record's code
 * page and UTF-8.
 */
#include "Core/reports/WsvUserHeader.h"

#include "platform/mfc/Encoding.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <cstring>
#include <iterator>

sWsvUserHeader CWSV::NewHeader()
{
    sWsvUserHeader h;
    // Zeroing first also clears the byte after the 16 identifier characters copied next, which
    // terminates the 17-byte field.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.identifier, "MBES-Binary-File", 16);
    h.frequency = 4130.0;
    h.positioningMethod = 3;
    h.reductionMethod = 4;
    h.reserved388 = 1;
    return h;
}

bool CWSV::ReadUserDefinedWsvHeaderInformation(sWsvUserHeader& header, const std::string& folder)
{
    // One reader of the file's bytes for the set-up and the reports.
    WsvHeaderRecord record;
    if (!Rux::Vrx::ReadWsvHeaderFile(folder + "/" + Rux::Vrx::kWsvHeaderFile, record))
        return false;
    std::memcpy(&header, &record, sizeof header);
    std::memset(header.runTime, 0, sizeof header.runTime);
    return true;
}

bool CWSV::WriteUserDefinedWsvHeaderInformation(const sWsvUserHeader& header, const std::string& folder,
                                                std::string* error)
{
    const std::string path = folder + "/" + Rux::Vrx::kWsvHeaderFile;
    // Whatever follows the record in a longer file belongs to its writer.
    std::string content;
    if (Rux::InFile in(path, std::ios::binary); in)
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing or short file is padded so that the copy below stays within the buffer.
    if (content.size() < sizeof header)
        content.resize(sizeof header, '\0');
    std::memcpy(content.data(), &header, sizeof header);
    std::error_code ec;
    if (Rux::WriteFileAtomically(path, content, &ec))
        return true;
    if (error)
        *error = ec ? ec.message() : std::string("write failed");
    return false;
}

CString CWSV::GetText(const char* field, std::size_t size)
{
    return Rux::Vrx::HeaderText(field, size);
}

void CWSV::SetText(char* field, std::size_t size, const std::string& text)
{
    std::string bytes = Rux::utf8_to_cp1252(text);
    // Cut after the conversion, when each character is one byte: a 40-byte field keeps at most 39
    // bytes and a closing zero. The size must be at least 1.
    if (bytes.size() > size - 1)
        bytes.resize(size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), bytes.size());
}
