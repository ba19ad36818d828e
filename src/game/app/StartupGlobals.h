// The configuration the start-up scripts give as Lua globals ("Startup.lua": the folders the game
// reads and writes, the nodes' break rules), read back through here. The scripts are data a
// player may have damaged: a global that is missing, of another type or unusable takes its
// shipped value (that of data/scripts/Startup.lua), said in one line the first time it is met
// with that value, so the game still starts playable. A script that sets a global again
// ("rls") is honoured from the next read on.
#pragma once

#include <cstddef>
#include <string>

namespace QUORB
{
class StartupGlobals
{
public:
    // Longest folder a global or the engine configuration may name, in bytes.
    static constexpr std::size_t kMaxFolderLength = 260;
    // The repository's data folder as the run folder (four levels below the repository) sees it:
    // besides the run folder the one other place the shipped configuration reads from.
    static const char* const kDataFolder; // "../../../../data/"

    // A folder global: "XML_PATH", "ROOM_PATH", "PUZZLE_PATH", "PROFILE_PATH", "SOUND_PATH" (each
    // a usable folder, see FolderFault; an XML_PATH that does not exist gives way to the shipped
    // one where that exists, while the player's folders are made when missing) and
    // "ENVFILE_PATH" (a folder below ROOM_PATH that never leaves it). The result ends in a
    // separator: one is added to a folder given without. Folders that meet are unusable too: two
    // globals naming one folder (in any spelling, through a link), or a folder the game saves into
    // (XML_PATH, ROOM_PATH, PUZZLE_PATH, PROFILE_PATH) lying in another global's folder or holding
    // it, for a save would replace the other's files; ENVFILE_PATH's folder is ROOM_PATH's joined
    // to it. The shipped folders of the other globals hold the game's data whatever the script
    // names ("files/rooms/env/" the environment's): a folder the game saves into may not be one,
    // lie in one or hold one, but as its own shipped folder does (ROOM_PATH's holds the
    // environment's). Each global of such a pair that the script moved from its shipped folder
    // takes that one, whichever is read first, until no two folders meet.
    static std::string Folder(const char* name);
    // A number global: "NODE_BREAK_FORCE", "NODE_BREAK_DISTANCE" (finite and above 0; a numeric
    // string counts, as LuaUtil::GetDouble reads it).
    static double Number(const char* name);

    // The shipped values ("" and 0 for other names).
    static std::string ShippedFolder(const char* name);
    static double ShippedNumber(const char* name);

    // Why a folder named by data may not be used, "" when it may: empty, longer than
    // kMaxFolderLength, holding a control character, or outside both the run folder and
    // kDataFolder (an absolute path inside them is fine). Whether it exists is not looked at.
    static std::string FolderFault(const std::string& folder);
    // FolderFault, and for a usable folder that does not exist while `fallback` does, "is no
    // folder": a damaged name gives way to the shipped one, but where neither exists (a test's
    // own layout) the name given is kept.
    static std::string MissingFolderFault(const std::string& folder, const std::string& fallback);

    // The folders the game reads its data from are kept from pictures, logs and scripts' files
    // (plat::ProtectDataFolder): the shipped ones before the first script's first line, and each
    // one a global names, as Folder reads it (every folder global at once here, after a script
    // has run); the environment's, ROOM_PATH's joined to ENVFILE_PATH, as well, for a link may
    // lead it out of ROOM_PATH's.
    static void ProtectShippedFolders();
    static void ProtectNamedFolders();

    // Forgets which faults were said, so the next start-up says them again.
    static void ForgetReports();
};
} // namespace QUORB
