/*
 * Declares the entry and reader for the JSON catalogue together with the wrapper that resolves
 * enumeration names through a schema. FileReaderJSON hands out EntryJson objects, each owning its
 * part of the catalogue and sharing the schema wrappers, so entries remain usable after the reader
 * is gone. The getters are thin: they pass a key and a default to the private typed helpers, which
 * treat a missing member and one of the wrong type alike. Getters that return an optional mostly
 * pass the absence on to the caller instead of a default.
 */
#pragma once
// The JSON catalogue "drivers.io.json": {"drivers": [ {driver object}, ... ]}
// with members named as the entry's keys. Enumerated members hold names; their
// numbers come from the enumerations ("enum", optional "enum_values") of the
// installation's driver schema files, tried in file-name order. A member that
// is missing or of the wrong JSON type answers the default of its key.
#include <map>
#include <memory>
#include <unordered_map>

#include <json/value.h>

#include "libraries/core/Json.h"
#include "libraries/drivers/DriversIOEntry.h"

namespace Rux::Json
{

// One parsed schema file with the enumerations of the catalogue's keys,
// built once when the file is read.
class schema_wrapper
{
public:
    // Takes both arguments by value and moves them in. An enumeration that cannot be read does not
    // make the construction fail; its key is simply unknown to lookup().
    schema_wrapper(::Json::Value document, std::string path);

    // These four return references into the wrapper, valid only while it lives.
    const ::Json::Value& document() const { return document_; }
    const std::string& path() const { return path_; }
    const std::string& title() const { return title_; }
    const std::string& description() const { return description_; }
    // The value of an enumeration name of a key; none when the schema has no
    // such enumeration or the name is not in it.
    std::optional<int> lookup(const std::string& key, const std::string& name) const;

    static constexpr const char* kTitle = "title";
    static constexpr const char* kDescription = "description";
    static constexpr const char* kProperties = "properties";
    static constexpr const char* kRequired = "required";

private:
    ::Json::Value document_;
    // Must stay declared after document_: members are initialised in declaration order, and the
    // title and description are read from the stored document.
    std::string path_, title_, description_;
    // key -> (name -> value), flattened from the schema's enumerations
    std::unordered_map<std::string, std::unordered_map<std::string, int>> enums_;
};

} // namespace Rux::Json

namespace DriversIO
{

using SchemaList = std::vector<std::shared_ptr<const Rux::Json::schema_wrapper>>;

// A driver entry backed by its JSON object. Apart from the command, which is prepared in the
// constructor, values are searched and converted anew on each call, so a caller that needs one
// often may want to keep it.
class EntryJson : public Entry
{
public:
    // The object becomes the entry's own; the schema list is a list of shared pointers, so handing
    // it to many entries does not duplicate the schemas.
    EntryJson(::Json::Value object, SchemaList schemas);

    // The answer is -1 when the catalogue gives no usable id, which keeps such an entry apart from
    // one with id 0.
    int GetId() const override { return Int("id", -1); }
    // The default 3 also applies when the name is present but no schema knows it, for instance
    // because the schema file defining it was skipped.
    int GetDriverType() const override { return Enum("driver_type", 3); }
    int GetDeprecationStatus() const override { return Enum("deprecation_status", 0); }
    // The program followed by its arguments, joined by single spaces; GetExecutableArgv() gives
    // the same command with the arguments kept apart.
    std::string GetExecutable() const override { return executable_; }
    std::string GetDescription() const override { return String("description"); }
    // Here -1 stands for a missing number, while the other counts below fall back to 0.
    int GetNumberOfSlots() const override { return Int("number_of_slots", -1); }
    int GetWinsocketSwitch() const override { return Enum("winsocket_switch", 0); }
    bool GetPossibleSlotValues(std::vector<std::string>& values, int maxLength) const override;
    bool CanOutputData() const override { return Bool("can_output_data", false); }
    bool IsSuppressedInController() const override { return Bool("suppress_in_controller", false); }
    // Both rotation getters answer the same value, as the JSON catalogue has a single key for
    // them.
    int GetRotationSequenceFlag() const override { return GetRotationSequence(); }
    int GetRotationSequence() const override { return Enum("rotation_sequence", 0); }
    int GetRollConvention() const override { return Enum("roll_convention", 0); }
    int GetPitchConvention() const override { return Enum("pitch_convention", 0); }
    int GetHeaveConvention() const override { return Enum("heave_convention", 0); }
    bool IsWaterColumnDataSupported() const override { return Bool("water_column_data_supported", false); }
    bool IsSnippetDataSupported() const override { return Bool("snippet_data_supported", false); }
    bool IsBeamAndTiltCmoEnabled() const override { return Bool("beam_and_tilt_cmo_enabled", false); }
    // The key states the opposite of the getter: without "stabilization_option_disabled" the inner
    // answer is false and the option counts as enabled.
    bool IsStabilizationOptionEnabled() const override { return !Bool("stabilization_option_disabled", false); }
    // Inverted with a default of true: a missing "allow_manual_svp" means allowed, so this answers
    // false. Only an explicit false disallows manual input.
    bool IsManualSvpDisallowed() const override { return !Bool("allow_manual_svp", true); }
    // Inverted with a default of false: a driver that does not mention "user_interface" is
    // reported as having none.
    bool HasNoUserInterface() const override { return !Bool("user_interface", false); }
    bool AreRawSamplesSupported() const override { return Bool("raw_samples_supported", false); }
    bool IsQualityFlagAvailable() const override { return Bool("quality_flag_available", false); }
    bool IsBrightnessFlagAvailable() const override { return Bool("brightness_flag_available", false); }
    bool IsColinearityFlagAvailable() const override { return Bool("colinearity_flag_available", false); }
    bool HasAdditionalSoundings() const override { return Bool("additional_soundings_supported", false); }
    bool IsBeamMergingSupported() const override { return Bool("beam_merging_supported", false); }
    int GetHead() const override { return Enum("head", 0); }
    int GetMaximumNumberOfBeams() const override { return Int("maximum_number_of_beams", 0); }
    bool IsSoundVelocityCorrectionAllowed() const override { return Bool("sound_velocity_correction_allowed", false); }
    int GetNumberOfAvailablePorts() const override { return Int("number_of_available_ports", 0); }
    int GetSidescanType() const override { return Enum("sidescan_type", 0); }
    int GetUsblType() const override { return Enum("usbl_type", 0); }
    bool IsWindowsClockSyncAllowed() const override { return Bool("windows_clock_sync_allowed", false); }
    // A bit mask built from three boolean keys, from 0 for none to 7 for all.
    int GetTimeTagSupport() const override;
    int GetSearchGateMode() const override { return Enum("search_gate_mode", 0); }
    std::string GetDriverSpecificSettings() const override { return String("driver_specific_settings"); }
    std::string GetDriverSpecificPresets() const override { return String("driver_specific_presets"); }
    int GetDeviceControl() const override { return Enum("device_control", 0); }
    bool ShowUdpLatencyInput() const override { return Bool("show_udp_latency_input", false); }
    // From here on most getters have no default, so a caller can tell a missing setting from a
    // configured zero or empty text.
    std::optional<std::string> GetIpAddress() const override { return OptString("ip_address"); }
    std::optional<int> GetPortNumber() const override { return OptInt("port_number"); }
    // Empty both when the key is missing and when its name is not in any loaded schema; a plain
    // JSON number is not accepted, since enumerated members must hold names.
    std::optional<int> GetBaudRate() const override { return OptEnum("baud_rate"); }
    std::optional<double> GetMaximumUpdateRate() const override { return OptDouble("maximum_update_rate"); }
    std::optional<std::string> GetEndpoint() const override { return OptString("endpoint"); }
    // Empty also when a single channel is malformed; an empty vector means that the catalogue
    // lists no channels.
    std::optional<std::vector<ChannelConfiguration>> GetChannelConfiguration() const override;
    std::optional<double> GetSdRollOffset() const override { return OptDouble("sd_roll_offset"); }
    std::optional<double> GetSdPitchOffset() const override { return OptDouble("sd_pitch_offset"); }
    std::optional<double> GetSdHeadingOffset() const override { return OptDouble("sd_heading_offset"); }
    std::optional<double> GetSdHeading() const override { return OptDouble("sd_heading"); }
    std::optional<double> GetSdRollStabilisation() const override { return OptDouble("sd_roll_stabilisation"); }
    std::optional<double> GetSdPitchStabilisation() const override { return OptDouble("sd_pitch_stabilisation"); }
    std::optional<double> GetSdHeaveCompensation() const override { return OptDouble("sd_heave_compensation"); }
    std::optional<double> GetSdHeaveOffset() const override { return OptDouble("sd_heave_offset"); }
    std::optional<double> GetSdRollPitch() const override { return OptDouble("sd_roll_pitch"); }
    std::optional<double> GetSdHeaveFixed() const override { return OptDouble("sd_heave_fixed"); }
    std::optional<int> GetSdHeaveVariable() const override { return OptInt("sd_heave_variable"); }
    std::optional<double> GetSdHorizontal() const override { return OptDouble("sd_horizontal"); }
    std::optional<double> GetSdVertical() const override { return OptDouble("sd_vertical"); }
    // A present member gives a set even if none of its names could be resolved.
    std::optional<std::set<int>> GetSupportedDepthUnits() const override;
    std::optional<bool> ShowDraftCorrectionUi() const override { return OptBool("show_draft_correction_ui"); }
    std::optional<int> GetHeaveCorrected() const override { return OptEnum("heave_corrected"); }
    std::optional<bool> IsSoundVelocityInData() const override { return OptBool("sound_velocity_in_data"); }
    std::optional<double> GetSdAngle() const override { return OptDouble("sd_angle"); }
    std::optional<double> GetSdRange() const override { return OptDouble("sd_range"); }
    // Unlike its neighbours this one has a value in every case: a missing or unknown type answers
    // 1, so testing the optional for presence says nothing about the catalogue.
    std::optional<int> GetSdType() const override { return Enum("sd_type", 1); }
    std::vector<std::string> GetExecutableArgv() const override { return argv_; }

private:
    // Returns null when the key is missing; otherwise the pointer belongs to object_ and must not
    // outlive the entry.
    const ::Json::Value* Member(const char* key) const;
    // The four helpers with a fallback wrap the optional ones below, so the type checks are made
    // in one place. A stored value of the wrong type gives the fallback too.
    int Int(const char* key, int def) const { return OptInt(key).value_or(def); }
    bool Bool(const char* key, bool def) const { return OptBool(key).value_or(def); }
    std::string String(const char* key) const { return OptString(key).value_or(std::string()); }
    int Enum(const char* key, int def) const { return OptEnum(key).value_or(def); }
    std::optional<int> OptInt(const char* key) const;
    std::optional<bool> OptBool(const char* key) const;
    std::optional<double> OptDouble(const char* key) const;
    std::optional<std::string> OptString(const char* key) const;
    // Uses one key twice: to find the member and to select the enumeration. LookupEnum takes them
    // separately, for names that lie in arrays or channel objects.
    std::optional<int> OptEnum(const char* key) const;
    std::optional<int> LookupEnum(const std::string& key, const ::Json::Value& name) const;

    ::Json::Value object_;
    // Kept for the life of the entry because enumeration names are resolved at each call and not
    // when the entry is made.
    SchemaList schemas_;
    // Built when the entry is made: entries never change afterwards, so readers
    // on other threads need no lock.
    std::string executable_;
    std::vector<std::string> argv_;
};

// Reads the catalogue named "drivers.io.json", in any letter case, and returns an empty list for
// other file names.
class FileReaderJSON : public FileReader
{
public:
    // Raises Rux::Json::Parse_error (or another std::exception) when the
    // catalogue file cannot be read or parsed. A schema file that cannot be
    // parsed is logged and left out; SkippedFiles() counts those.
    std::vector<std::unique_ptr<Entry>> Read(const std::string& path) override;
    // Refers to the latest Read, which resets the count at its start. A value above zero means
    // that some enumerated getters may answer defaults.
    int SkippedFiles() const override { return skipped_; }

private:
    ::Json::Value unused_;
    int skipped_ = 0;
};

// The catalogue and schema files are read whole; larger files are refused.
constexpr std::uintmax_t kMaxJsonFileSize = 32u * 1024 * 1024;

} // namespace DriversIO
