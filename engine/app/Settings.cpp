/*
 * Reads and writes the configuration file as TSettings. One table of flag and text keys, with
 * their defaults, drives the constructor, the reading and the writing. The window placement,
 * protected folders, saved profiles and criteria each have their own read and write steps.
 * LoadSettings reads everything and only then writes the missing default filters. ReadSettings
 * reads the same way and writes nothing. SaveSettings writes every part and replaces the file
 * once, at the end. The FirstTime key, which SaveSettings sets to no, limits the adding of system
 * folders to the first start.
 */
#include "app/Settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

#include "platform/IniFile.h"
#include "platform/TextCompare.h"
#include "reports/Profile.h"
#include "results/DefaultFilters.h"

namespace quorvane {
namespace {

constexpr std::string_view kConfigSection = "Config";
constexpr std::string_view kSettingsSection = "Settings";
constexpr std::string_view kProtectedFoldersSection = "ProtectedFolders";

// The keys of the Config and Settings sections. The settings the program holds in TSettings are
// in the table below, with their defaults; the others are read and written by their own steps.
constexpr std::string_view kFirstTimeKey = "FirstTime"; // yes when missing; written as no
constexpr std::string_view kFirstShowKey = "FirstShow"; // yes when missing
constexpr std::string_view kWidthKey = "Width";         // kDefaultWidth when missing
constexpr std::string_view kHeightKey = "Height";       // kDefaultHeight when missing
constexpr std::string_view kTopKey = "Top";             // centred on the screen when missing
constexpr std::string_view kLeftKey = "Left";           // centred on the screen when missing
constexpr std::string_view kMaximizedKey = "Maximized"; // written only
constexpr int kDefaultWidth = 750;
constexpr int kDefaultHeight = 560;

// The value that marks a protected folder without its subfolders; on reading, any non-empty value
// has that meaning.
constexpr std::string_view kFolderAloneValue = "N";

// A pointer to a bool member, so that one loop can set or read any flag of TSettings by its table
// row.
struct TFlagKey {
    bool TSettings::*Field;
    bool Default;
};
struct TTextKey {
    std::string TSettings::*Field;
    std::string_view Default;
};
// The section, the key and either a flag or a text field, so that one array can hold both kinds of
// setting.
struct TSettingKey {
    std::string_view Section;
    std::string_view Name;
    std::variant<TFlagKey, TTextKey> Value;
};

// The constructor, ReadSettingKeys and WriteSettingKeys all walk this one array. A new flag or
// text setting therefore needs only a row here, and its default is given only here.
const TSettingKey kSettingKeys[] = {
    {kConfigSection, "UseSkin", TFlagKey{&TSettings::UseSkin, true}},
    {kSettingsSection, "MoveDir", TTextKey{&TSettings::MoveDir, ""}},
    {kSettingsSection, "ZipFile", TTextKey{&TSettings::ZipFile, ""}},
    {kSettingsSection, "BlockDelete", TFlagKey{&TSettings::BlockDelete, true}},
    {kSettingsSection, "SeparateGroups", TFlagKey{&TSettings::SeparateGroups, true}},
    {kSettingsSection, "CopyOnDblClick", TFlagKey{&TSettings::CopyOnDblClick, false}},
    {kSettingsSection, "DontShowCompareMessage",
     TFlagKey{&TSettings::DontShowCompareMessage, false}},
    {kSettingsSection, "UseHashCache", TFlagKey{&TSettings::UseHashCache, true}},
};

// A key missing from the file takes its table default, so a missing file gives the same values as
// the constructor.
void ReadSettingKeys(const TIniFile& ini, TSettings& settings) {
    for (const TSettingKey& key : kSettingKeys) {
        if (const auto* flag = std::get_if<TFlagKey>(&key.Value))
            settings.*flag->Field = ini.ReadBool(key.Section, key.Name, flag->Default);
        else if (const auto* text = std::get_if<TTextKey>(&key.Value))
            settings.*text->Field = ini.ReadString(key.Section, key.Name, text->Default);
    }
}

void WriteSettingKeys(TIniFile& ini, const TSettings& settings) {
    for (const TSettingKey& key : kSettingKeys) {
        if (const auto* flag = std::get_if<TFlagKey>(&key.Value)) {
            ini.WriteBool(key.Section, key.Name, settings.*flag->Field);
        } else if (const auto* text = std::get_if<TTextKey>(&key.Value)) {
            // A text the format cannot hold (a line break in a folder name) keeps the stored one.
            if (TIniFile::CanStoreValue(settings.*text->Field))
                ini.WriteString(key.Section, key.Name, settings.*text->Field);
        }
    }
}

// Width and Height are read first because the defaults of Top and Left come from them. For
// example, on a 1920×1080 screen with nothing stored, the size is 750×560, Top is (1080−560)/2 =
// 260 and Left is (1920−750)/2 = 585. A 560-high window on a 500-high screen gets Top −30.
TWindowPlacement ReadWindowPlacement(const TIniFile& ini, TScreenSize screen) {
    TWindowPlacement placement;
    placement.Width = ini.ReadInteger(kSettingsSection, kWidthKey, kDefaultWidth);
    placement.Height = ini.ReadInteger(kSettingsSection, kHeightKey, kDefaultHeight);
    // Integer division truncates toward zero, also for a window larger than the screen.
    placement.Top =
        ini.ReadInteger(kSettingsSection, kTopKey, (screen.Height - placement.Height) / 2);
    placement.Left =
        ini.ReadInteger(kSettingsSection, kLeftKey, (screen.Width - placement.Width) / 2);
    return placement;
}

void WriteWindowPlacement(TIniFile& ini, const TWindowPlacement& placement) {
    ini.WriteInteger(kSettingsSection, kWidthKey, placement.Width);
    ini.WriteInteger(kSettingsSection, kHeightKey, placement.Height);
    ini.WriteInteger(kSettingsSection, kTopKey, placement.Top);
    ini.WriteInteger(kSettingsSection, kLeftKey, placement.Left);
    ini.WriteBool(kSettingsSection, kMaximizedKey, placement.Maximized);
}

// Each key of the section is a folder path. An empty value protects the folder with its
// subfolders, a non-empty one protects it alone. For example, "/data/x=N" reads as {"/data/x/",
// subfolders false}.
TProtectedFolders ReadProtectedFolders(const TIniFile& ini) {
    TProtectedFolders folders;
    for (std::string& path : ini.ReadSection(kProtectedFoldersSection)) {
        // Any non-empty value, not only "N", protects the folder alone.
        const bool alone = !ini.ReadString(kProtectedFoldersSection, path, "").empty();
        // A folder written by hand without its "/" would otherwise protect nothing.
        if (!path.ends_with('/'))
            path += '/';
        folders.push_back({std::move(path), !alone});
    }
    return folders;
}

// The section is erased first, so a folder removed from the list disappears from the file. A path
// the format cannot hold as a key is not written, so it is also gone from the file.
void WriteProtectedFolders(TIniFile& ini, const TProtectedFolders& folders) {
    ini.EraseSection(kProtectedFoldersSection);
    for (const TProtectedFolder& folder : folders)
        if (TIniFile::CanStoreKey(folder.Path))
            ini.WriteString(kProtectedFoldersSection, folder.Path,
                            folder.Subfolders ? "" : kFolderAloneValue);
}

// The configuration file, with the keys of its protected folders compared exactly: on Linux
// "/data/Photos/" and "/data/photos/" are two folders.
TIniFile OpenConfigFile(const std::string& configFile) {
    TIniFile ini(configFile);
    // Without this, keys differing only in letter case would count as one key, and one of two such
    // folders would be lost.
    ini.CompareKeysExactly(kProtectedFoldersSection);
    return ini;
}

// A system folder is added, with its subfolders, only when no listed path matches it in any letter
// case. For example, an existing "/USR/" entry stops "/usr/" from being added, and its own
// subfolder flag stays as the user set it.
void ProtectSystemFolders(TProtectedFolders& folders, const std::vector<std::string>& system) {
    for (const std::string& path : system) {
        const bool listed = std::any_of(folders.begin(), folders.end(), [&](const auto& folder) {
            return SameTextNoCase(folder.Path, path);
        });
        if (!listed)
            folders.push_back({path, true});
    }
}

// Returns whether anything was written.
bool WriteMissingDefaultFilters(TIniFile& ini) {
    // An empty stored value counts as missing and is written again with the default criteria.
    bool written = false;
    for (const TNamedFilterText& filter : DefaultFilters()) {
        if (ini.ReadString(kFiltersSection, filter.Name, "").empty()) {
            ini.WriteString(kFiltersSection, filter.Name, filter.CriteriaHex);
            written = true;
        }
    }
    return written;
}

} // namespace

// Fills every table field with its table default. Window stays empty and the other members keep
// their own default construction.
TSettings::TSettings() {
    for (const TSettingKey& key : kSettingKeys) {
        if (const auto* flag = std::get_if<TFlagKey>(&key.Value))
            this->*flag->Field = flag->Default;
        else if (const auto* text = std::get_if<TTextKey>(&key.Value))
            this->*text->Field = text->Default;
    }
}

// symlink_status does not follow links, so a link to a folder has the symlink type and is skipped.
// With the error_code overload, a missing entry gives no throw: its type is not directory, so it
// is skipped too.
std::vector<std::string> SystemFolders(const std::string& root) {
    std::vector<std::string> folders = {root + "usr/", root + "etc/", root + "boot/"};
    for (const char* name : {"bin", "sbin", "lib", "lib64"}) {
        std::error_code error;
        if (std::filesystem::symlink_status(root + name, error).type() ==
            std::filesystem::file_type::directory)
            folders.push_back(root + name + "/");
    }
    return folders;
}

namespace {

// Protected folders are read before the FirstTime check, so the system folders are added to what
// the file lists. Window is reset when there is no screen, so SaveSettings then leaves the stored
// placement as it is.
void ReadSettingsFrom(const TIniFile& ini, TSettings& settings,
                      const TSettingsEnvironment& environment) {
    ReadSettingKeys(ini, settings);
    if (environment.Screen)
        settings.Window = ReadWindowPlacement(ini, *environment.Screen);
    else
        settings.Window.reset();
    settings.ProtectedFolders = ReadProtectedFolders(ini);
    if (ini.ReadBool(kConfigSection, kFirstTimeKey, true))
        ProtectSystemFolders(settings.ProtectedFolders, environment.SystemFolders);
    settings.SavedProfiles = TSavedProfiles::ReadFrom(ini);

    // Every search option that is missing from the file keeps its current value, except the
    // compare mode, which falls back to cmNone.
    SearchCriteria defaults = settings.Criteria;
    defaults.CompareMode = cmNone;
    settings.Criteria = ReadProfile(ini, defaults);
    // When the criteria read list no folders, the fixed drive roots are filled in.
    ApplyEmptyListDefaults(settings.Criteria, environment.FixedDriveRoots);
}

} // namespace

void LoadSettings(const std::string& configFile, TSettings& settings,
                  const TSettingsEnvironment& environment) {
    TIniFile ini = OpenConfigFile(configFile);
    ReadSettingsFrom(ini, settings, environment);
    // The only write at start comes last, so that a failure leaves every setting read.
    if (WriteMissingDefaultFilters(ini))
        ini.UpdateFile();
}

// The INI object is a temporary: nothing calls UpdateFile, so the file is left as it was.
void ReadSettings(const std::string& configFile, TSettings& settings,
                  const TSettingsEnvironment& environment) {
    ReadSettingsFrom(OpenConfigFile(configFile), settings, environment);
}

// All parts go into one INI object and UpdateFile writes it once. A failure partway through
// therefore leaves the old file. Writing FirstTime as no keeps the next load from adding the
// system folders again.
void SaveSettings(const std::string& configFile, const TSettings& settings) {
    TIniFile ini = OpenConfigFile(configFile);
    WriteProfile(ini, settings.Criteria);
    WriteSettingKeys(ini, settings);
    if (settings.Window)
        WriteWindowPlacement(ini, *settings.Window);
    settings.SavedProfiles.WriteTo(ini);
    WriteProtectedFolders(ini, settings.ProtectedFolders);
    ini.WriteBool(kConfigSection, kFirstTimeKey, false);
    ini.UpdateFile();
}

// A missing file or key reads as yes.
bool IsFirstShow(const std::string& configFile) {
    return TIniFile(configFile).ReadBool(kConfigSection, kFirstShowKey, true);
}

void MarkFirstShown(const std::string& configFile) {
    TIniFile ini(configFile);
    ini.WriteBool(kConfigSection, kFirstShowKey, false);
    ini.UpdateFile();
}

} // namespace quorvane
