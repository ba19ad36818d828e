#include "game/app/StartupGlobals.h"

#include "common/LuaUtil.h"
#include "game/files/GameFileReport.h"
#include "platform/files.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace QUORB
{
const char* const StartupGlobals::kDataFolder = "../../../../data/";

namespace
{
// The values of data/scripts/Startup.lua.
struct ShippedFolderGlobal
{
    const char* name;
    const char* value;
    bool mustExist;
    bool belowRoomFolder;
    bool savedInto; // the game writes its settings, rooms, puzzles or profiles straight into it
};
const ShippedFolderGlobal kFolders[] = {
    {"XML_PATH", "files/xmlfiles/", true, false, true},
    {"ROOM_PATH", "files/rooms/", false, false, true},
    {"ENVFILE_PATH", "env/", false, true, false},
    {"PUZZLE_PATH", "files/puzzles/", false, false, true},
    {"PROFILE_PATH", "files/profiles/", false, false, true},
    {"SOUND_PATH", "../../../../data/sounds/", false, false, false},
};

struct ShippedNumberGlobal
{
    const char* name;
    double value;
};
const ShippedNumberGlobal kNumbers[] = {{"NODE_BREAK_FORCE", 400.0}, {"NODE_BREAK_DISTANCE", 1.5}};

// What was said already: the global's name and the value met, so a bad global costs one line
// however often it is read.
std::set<std::string>& Said()
{
    static std::set<std::string> said;
    return said;
}

void SayOnce(const char* where, const std::string& name, const std::string& value, const std::string& line)
{
    if (Said().insert(name + '\n' + value).second)
        DORVO_LOG("%s: Startup.lua: %s", where, line.c_str());
}

const ShippedFolderGlobal* FindFolder(const char* name)
{
    for (const ShippedFolderGlobal& entry : kFolders)
        if (name && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

const ShippedNumberGlobal* FindNumber(const char* name)
{
    for (const ShippedNumberGlobal& entry : kNumbers)
        if (name && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Whether `path` lies in `root` or below it, comparing the elements of the normal forms.
bool IsInside(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}
} // namespace

std::string StartupGlobals::FolderFault(const std::string& folder)
{
    if (folder.empty())
        return "is empty";
    if (folder.size() > kMaxFolderLength)
        return "is " + std::to_string(folder.size()) + " characters long (at most " +
               std::to_string(kMaxFolderLength) + ")";
    for (const char c : folder)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "holds a control character";
    std::error_code error;
    const fs::path runFolder = fs::current_path(error);
    if (error)
        return "cannot be checked: the run folder is unknown";
    std::string slashed = folder;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const fs::path given(slashed);
    const fs::path path = (given.is_absolute() ? given : runFolder / given).lexically_normal();
    const fs::path dataFolder = (runFolder / kDataFolder).lexically_normal();
    if (!IsInside(path, runFolder) && !IsInside(path, dataFolder))
        return "leaves the run folder and the data folder";
    return std::string();
}

std::string StartupGlobals::MissingFolderFault(const std::string& folder, const std::string& fallback)
{
    const std::string fault = FolderFault(folder);
    if (!fault.empty() || plat::DirectoryExists(folder) || !plat::DirectoryExists(fallback))
        return fault;
    return "is no folder";
}

std::string StartupGlobals::ShippedFolder(const char* name)
{
    const ShippedFolderGlobal* entry = FindFolder(name);
    return entry ? entry->value : "";
}

double StartupGlobals::ShippedNumber(const char* name)
{
    const ShippedNumberGlobal* entry = FindNumber(name);
    return entry ? entry->value : 0.0;
}

namespace
{
// A folder global as the script left it, and the folder the game uses for it.
struct FolderReading
{
    const ShippedFolderGlobal* entry = nullptr;
    std::string type;  // Lua's name of the value's type
    std::string value; // the script's text, when a string
    std::string fault; // why the script's folder is not used; empty when it is
    std::string folder;

    bool Moved() const { return fault.empty() && folder != entry->value; }
};

FolderReading ReadAlone(const ShippedFolderGlobal& entry)
{
    LuaUtil& lua = LuaUtil::Instance();
    FolderReading reading;
    reading.entry = &entry;
    reading.type = lua.GetTypeName(entry.name);
    if (reading.type == "nil")
        reading.fault = "is not set";
    else if (reading.type != "string")
        reading.fault = "is a " + reading.type + ", not a folder";
    else
    {
        reading.value = lua.GetString(entry.name);
        if (entry.belowRoomFolder)
            reading.fault = reading.value.empty() || plat::IsConfinedName(reading.value) ? std::string()
                                                                                         : "leaves ROOM_PATH";
        else
            reading.fault = entry.mustExist ? StartupGlobals::MissingFolderFault(reading.value, entry.value)
                                            : StartupGlobals::FolderFault(reading.value);
    }
    reading.folder = reading.fault.empty() ? WithSeparator(reading.value) : entry.value;
    return reading;
}

// Where the game reads the global's files: its folder, and for a folder below ROOM_PATH that
// folder joined to ROOM_PATH's.
std::string Place(const std::vector<FolderReading>& readings, const FolderReading& reading)
{
    if (!reading.entry->belowRoomFolder)
        return reading.folder;
    for (const FolderReading& other : readings)
        if (std::strcmp(other.entry->name, "ROOM_PATH") == 0)
            return other.folder + reading.folder;
    return reading.folder;
}

// The same for the shipped folder: the shipped environment is "files/rooms/env/".
std::string ShippedPlace(const ShippedFolderGlobal& entry)
{
    return entry.belowRoomFolder ? StartupGlobals::ShippedFolder("ROOM_PATH") + entry.value : entry.value;
}

// How the folder of readings[a] meets that of readings[b], as the line says it; empty when they
// are apart. `within` is plat::FoldersWithin of their places. Two globals meet in one folder, and
// a folder the game saves into meets any folder it lies in or holds: a save named as the other's
// file (a profile named as an archetype, a puzzle as the environment) would replace it. A folder
// below ROOM_PATH by design lies in it.
std::string Meeting(const std::vector<FolderReading>& readings, const std::vector<std::vector<bool>>& within,
                    std::size_t a, std::size_t b)
{
    const std::string other = std::string(readings[b].entry->name) + "'s folder";
    if (within[a][b] && within[b][a])
        return "is " + other;
    if (within[a][b] && readings[a].entry->savedInto)
        return "lies in " + other;
    if (within[b][a] && readings[b].entry->savedInto)
        return "holds " + other;
    return std::string();
}

// The places of a round, each looked up once (plat::FoldersWithin walks the disk for each): the
// one each global names and its shipped one, by their indices in `places`.
struct RoundPlaces
{
    std::vector<std::string> places;
    std::vector<std::size_t> named;
    std::vector<std::size_t> shipped;

    std::size_t Add(const std::string& place)
    {
        const auto found = std::find(places.begin(), places.end(), place);
        if (found != places.end())
            return static_cast<std::size_t>(found - places.begin());
        places.push_back(place);
        return places.size() - 1;
    }
};

// How the folder of readings[a], one the game saves into and the script moved, meets the shipped
// folder of readings[b], as the line says it; empty when they are apart or meet as their shipped
// folders do (ROOM_PATH's holds the shipped environment by design). The shipped folders hold the
// game's data whatever a script names, which the next start with the shipped script reads again:
// a save may not be one of them, lie in it or hold it.
std::string ShippedMeeting(const std::vector<FolderReading>& readings, const RoundPlaces& round,
                           const std::vector<std::vector<bool>>& within, std::size_t a, std::size_t b)
{
    if (!readings[a].entry->savedInto || !readings[a].Moved())
        return std::string();
    const std::size_t folder = round.named[a];
    const std::size_t own = round.shipped[a];
    const std::size_t place = round.shipped[b];
    const bool inside = within[folder][place];
    const bool holds = within[place][folder];
    if (inside == within[own][place] && holds == within[place][own])
        return std::string();
    const std::string other = std::string(readings[b].entry->name) + "'s shipped folder";
    if (inside && holds)
        return "is " + other;
    if (inside)
        return "lies in " + other;
    if (holds)
        return "holds " + other;
    return std::string();
}

// Every folder global, each one whose folder meets another's, or the shipped folder of another,
// given its shipped folder when the script moved it from there; a round at a time, since a folder
// given back may meet another. A meeting of two shipped folders (links on the disk) is left as it
// is: `shippedMeetings` says it.
std::vector<FolderReading> ReadAll(std::vector<std::string>& shippedMeetings)
{
    std::vector<FolderReading> readings;
    for (const ShippedFolderGlobal& entry : kFolders)
        readings.push_back(ReadAlone(entry));
    for (;;)
    {
        // The places the globals name, then, while a save folder is moved, the shipped ones.
        RoundPlaces round;
        bool savesMoved = false;
        for (const FolderReading& reading : readings)
        {
            round.named.push_back(round.Add(Place(readings, reading)));
            savesMoved = savesMoved || (reading.entry->savedInto && reading.Moved());
        }
        if (savesMoved)
            for (const ShippedFolderGlobal& entry : kFolders)
                round.shipped.push_back(round.Add(ShippedPlace(entry)));
        const std::vector<std::vector<bool>> all = plat::FoldersWithin(round.places);
        std::vector<std::vector<bool>> within(readings.size(), std::vector<bool>(readings.size()));
        for (std::size_t i = 0; i < readings.size(); ++i)
            for (std::size_t j = 0; j < readings.size(); ++j)
                within[i][j] = all[round.named[i]][round.named[j]];
        std::vector<std::string> faults(readings.size());
        for (std::size_t i = 0; i < readings.size(); ++i)
            for (std::size_t j = 0; j < readings.size() && faults[i].empty(); ++j)
                if (i != j)
                    faults[i] = Meeting(readings, within, i, j);
        for (std::size_t i = 0; i < readings.size() && savesMoved; ++i)
            for (std::size_t j = 0; j < readings.size() && faults[i].empty(); ++j)
                if (i != j)
                    faults[i] = ShippedMeeting(readings, round, all, i, j);
        bool changed = false;
        for (std::size_t i = 0; i < readings.size(); ++i)
            if (!faults[i].empty() && readings[i].Moved())
            {
                readings[i].fault = faults[i];
                readings[i].folder = readings[i].entry->value;
                changed = true;
            }
        if (!changed)
        {
            // Only folders the script left as shipped meet now.
            shippedMeetings = faults;
            return readings;
        }
    }
}
} // namespace

std::string StartupGlobals::Folder(const char* name)
{
    const ShippedFolderGlobal* entry = FindFolder(name);
    if (!entry)
        return LuaUtil::Instance().GetString(name);
    std::vector<std::string> shippedMeetings;
    const std::vector<FolderReading> readings = ReadAll(shippedMeetings);
    const std::size_t index = static_cast<std::size_t>(entry - kFolders);
    const FolderReading& reading = readings[index];
    // The game reads its data from these folders: no picture, log or script's file is written
    // into them. The environment's lies in ROOM_PATH's, unless a link leads it elsewhere.
    plat::ProtectDataFolder(Place(readings, reading));
    if (!shippedMeetings[index].empty())
        SayOnce("StartupGlobals::Folder", name, reading.folder + '\n' + shippedMeetings[index],
                std::string(name) + " " + QuotedForLine(reading.folder) + " " + shippedMeetings[index] +
                    " on this disk; both are the shipped folders and are used as they are");
    if (reading.fault.empty())
        return reading.folder;
    SayOnce("StartupGlobals::Folder", name, reading.type + ':' + reading.value + '\n' + reading.fault,
            std::string(name) + (reading.value.empty() ? "" : " " + QuotedForLine(reading.value)) + " " +
                reading.fault + "; the shipped " + QuotedForLine(entry->value) + " is used");
    return entry->value;
}

void StartupGlobals::ProtectShippedFolders()
{
    for (const ShippedFolderGlobal& entry : kFolders)
        plat::ProtectDataFolder(ShippedPlace(entry));
}

void StartupGlobals::ProtectNamedFolders()
{
    for (const ShippedFolderGlobal& entry : kFolders)
        Folder(entry.name);
}

double StartupGlobals::Number(const char* name)
{
    const ShippedNumberGlobal* entry = FindNumber(name);
    LuaUtil& lua = LuaUtil::Instance();
    if (!entry)
        return lua.GetDouble(name);
    double value = 0.0;
    std::string fault;
    const std::string type = lua.GetTypeName(name);
    if (type == "nil")
        fault = "is not set";
    else if (!lua.TryGetDouble(name, value))
        fault = "is a " + type + ", not a number";
    else if (!std::isfinite(value) || value <= 0.0)
        fault = "is " + std::to_string(value) + ", not a number above 0";
    if (fault.empty())
        return value;
    char shipped[32];
    std::snprintf(shipped, sizeof shipped, "%g", entry->value);
    SayOnce("StartupGlobals::Number", name, type + ':' + std::to_string(value),
            std::string(name) + " " + fault + "; the shipped " + shipped + " is used");
    return entry->value;
}

void StartupGlobals::ForgetReports()
{
    Said().clear();
}
} // namespace QUORB
