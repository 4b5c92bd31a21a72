#pragma once
// The project metadata file "rux.project": a small UTF-8 XML file beside the
// project settings file that other programs of the suite read and write too.
// This program sets only the descriptive texts; every other element of the
// file, the creation and last-opened entries included, is kept as it was.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Rux
{

class ProjectFile
{
public:
    // Reads the file (a missing file reads as empty, a file that cannot be
    // parsed leaves every field without a value).
    explicit ProjectFile(std::filesystem::path path);
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;
    // Saves when a field was changed.
    ~ProjectFile();

    std::optional<std::string> description() const;
    std::optional<std::string> user() const;
    std::optional<std::string> survey_type() const;
    std::optional<std::string> crs_wkt() const;
    std::optional<std::string> job_number() const;

    void description(const std::string& value);
    void user(const std::string& value);
    void survey_type(const std::string& value);
    void crs_wkt(const std::string& value);
    void job_number(const std::string& value);

    // Kept from the file, never set here.
    std::optional<std::string> creation_app() const;
    std::optional<double> creation_date_time() const;
    std::optional<std::string> last_opened_app() const;
    std::optional<double> last_opened_date_time() const;

    // The version read (0 when absent) and whether the last load or write failed.
    int version() const;
    bool failed() const;
    // Why the file could not be read ("<path> is not a regular file (a
    // FIFO)", "<path> is damaged or cut short ..."); empty when it was read.
    // Such a file is never written into: save() reads it again first.
    std::string problem() const;

    // Merges the changed fields into the file as it is now on disk and writes
    // it; false when the file could not be read or written.
    bool save();

    struct Model;

private:
    std::unique_ptr<Model> m_model;
};

} // namespace Rux
