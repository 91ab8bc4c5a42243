// quorvane-fault-writer: saves the configuration or a profile through the same engine functions
// the window calls, so that bench/faults.sh can kill, starve of space or race those writes.
//
//   quorvane-fault-writer config|profile FILE TAG [ROUNDS]
//
// The criteria (and for the configuration the settings) are made from TAG, so that two writers
// with different tags write two different files; a large folder list makes each write take long
// enough to be interrupted. ROUNDS (default 1) saves repeatedly; 0 saves until killed.
// Exit status: 0 saved, 1 bad usage, 2 a save failed (the error names the file).
#include <exception>
#include <iostream>
#include <string>

#include "app/Settings.h"
#include "reports/Profile.h"

namespace {

using namespace quorvane;

constexpr int kFolders = 3000;

SearchCriteria CriteriaFor(const std::string& tag) {
    SearchCriteria criteria;
    for (int i = 0; i < kFolders; ++i)
        criteria.IncludeFolders.push_back("/data/" + tag + "/folder " + std::to_string(i) + "/");
    criteria.ExcludeFiles = {"*." + tag};
    return criteria;
}

TSettings SettingsFor(const std::string& tag) {
    TSettings settings;
    settings.Criteria = CriteriaFor(tag);
    settings.MoveDir = "/moved/" + tag;
    settings.ZipFile = "/kept/" + tag + ".zip";
    settings.Window = TWindowPlacement{10, 20, 800, 600, false};
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: quorvane-fault-writer config|profile FILE TAG [ROUNDS]\n";
        return 1;
    }
    const std::string kind = argv[1], fileName = argv[2], tag = argv[3];
    const long rounds = argc == 5 ? std::stol(argv[4]) : 1;
    if (kind != "config" && kind != "profile") {
        std::cerr << "quorvane-fault-writer: unknown kind " << kind << '\n';
        return 1;
    }
    const TSettings settings = SettingsFor(tag);
    try {
        for (long round = 0; rounds == 0 || round < rounds; ++round) {
            if (kind == "config")
                SaveSettings(fileName, settings);
            else
                WriteProfileFile(fileName, settings.Criteria);
        }
    } catch (const TIniWriteError& error) {
        // The reason already names the file: "Unable to write to FILE: No space left on device".
        std::cerr << "quorvane-fault-writer: " << error.Reason() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quorvane-fault-writer: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
