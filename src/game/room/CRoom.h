// The room the player stands in: four faces (front, right, back, left) with one puzzle each,
// the environment objects that furnish it and the faces' quadrilaterals, taken from the four
// construction quads it creates. The game owns the current room; the room focuses a face (the
// camera turns to it), forwards the frame's update and the play, reload, reset and start
// requests to a face's puzzle, restores the editing conditions afterwards, and loads and saves
// itself through the room file (ROOM_PATH) and the puzzle files (PUZZLE_PATH).
#pragma once

#include "common/math/Quad.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QUORB
{
class CPuzzle;
struct RoomData;

class CRoom
{
public:
    static constexpr unsigned kFaceCount = 4;
    static const char* const kDefaultEnvFile; // "DefaultRoomEnv.xml"
    // "DefaultFront.xml", "DefaultRight.xml", "DefaultBack.xml", "DefaultLeft.xml".
    static const char* const kDefaultPuzzleNames[kFaceCount];
    // What the message window says of a room whose files the game could take only in part, when
    // the room is read and when a save over them is refused: part of them could not be read (a
    // puzzle file read in part or not at all, puzzle names past the four faces or outside the
    // puzzle folder), or they were read whole but objects built from them came out without part
    // of their description (the game's own templates damaged). Its files are kept as they are; a
    // copy under a new name holds what was built.
    static constexpr const char* kReadInPartText =
        "Part of this room could not be read: save it under a new name.";
    static constexpr const char* kBuiltInPartText =
        "Part of this room could not be built: save it under a new name.";
    // How much of its files a read of the room took.
    enum class RoomRead
    {
        Whole,
        BuiltInPart, // read whole, some objects built without part of their description
        InPart,
    };

    // The environment (ENVFILE_PATH + the environment file below ROOM_PATH) and the four
    // construction quads with the faces they give. No puzzles until Load or MakeDefaultPuzzles.
    CRoom();
    virtual ~CRoom();

    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Face n (0 to 3) becomes the room's and the game's focused face and the camera's look-at
    // glides to the face's middle (midpoint of corners 0 and 2) over 1 s. Nothing for n above 3.
    void FocusFace(unsigned face);
    // The next face in a cycle shared by all rooms (back to 0 past the last puzzle).
    void FocusNextFace();
    // The neighbouring face to the right or left of where the camera looks (the face position),
    // wrapping from 3 to 0 and back; between two faces, the one in that direction.
    void FocusNearestFace(bool right);
    // The focused face's puzzle update; nothing without one. Seconds.
    void Update(double time, float dt);

    // The face's puzzle operations; nothing for a face without a puzzle. Reload, reset and start
    // then restore the editing conditions when physics was running: the water level back, the
    // camera's up to (0, 1, 0) over 0.1 s, gravity (0, -9.8, 0), physics paused. Playing a face
    // also makes it the room's focused face, whose puzzle Update runs.
    void PlayPuzzle(unsigned face);
    void ReloadPuzzle(unsigned face);
    void ResetPuzzle(unsigned face);
    void StartPuzzle(unsigned face, bool takeSnapshot);

    // Deletes every puzzle (their objects die with them); no face focused.
    void ClearPuzzles();
    // Replaces the puzzles by those the room file names (the first four; one line names the
    // rest), each read from PUZZLE_PATH + its name for its face, which it keeps as its loaded file
    // name (CPuzzle::GetLoadedFileName, read again by a reload in create-puzzle mode), and
    // applies the file's light. The game's focused face is left as it was, or at the last puzzle
    // read when it had none.
    // A name that is empty or leaves PUZZLE_PATH gives an empty puzzle and one line naming the
    // room file. The files it reads only in part are noted (WhyKeptAsRead): a puzzle file that
    // held objects its puzzle left out or could not be read, and the room file (roomFile, the
    // path it was read from) when one of its puzzles was, or when it names puzzles past the four
    // faces or a puzzle outside PUZZLE_PATH. What it finds of each file it reads replaces what an
    // earlier read found of it: a file read whole is noted no more. Returns how much of the files
    // it took (InPart where anything was left out, before BuiltInPart).
    RoomRead LoadPuzzles(const RoomData& roomData, const std::string& roomFile = std::string());
    // Replaces the puzzles by four empty ones named after the default puzzle files.
    void MakeDefaultPuzzles();

    // Kills the environment objects.
    void DestroyEnvGobs();
    // Files an object among the environment objects (killed and saved with them).
    void AddEnvGob(std::uint32_t id) { m_envGobIDs.push_back(id); }
    // Replaces the environment objects by those of the file at ROOM_PATH + path.
    void LoadEnvironment(const std::string& path);
    // Creates "CQFront", "CQRight", "CQBack" and "CQLeft", puts each on its quad's middle scaled
    // by its first edge's length, and takes the faces from their quads.
    void CreateConstructionQuads();

    // Writes every puzzle to PUZZLE_PATH + base + "_Puzzle_" + index + ".xml" (base: the name
    // without a trailing ".xml", in any case), names the puzzles so, then the room file to
    // ROOM_PATH + name, whose name the room then carries. The files are written all or nothing
    // (plat::WriteFilesAtomically, the room file last). False, with one "ERROR: Could not save
    // <name>: ..." line on the console naming the file and, where known, why, when the base is
    // empty or a file could not be written (a puzzle of more objects than its file may hold
    // among them) or is one the game could not read whole (WhyKeptAsRead; the line then ends
    // KeptAsItIs): then none of the room's old files has changed. Saved under another name, such
    // a room writes its new files whole.
    bool Save(const std::string& name);
    // Why no save may write over the file at that path, or "" when a save may: a file this room
    // was read from that held more than the room took ("read in part (2 objects left out)"), a
    // room file that could not be read at all ("it could not be read") and the puzzle files a
    // save of that room would write ("its room Lab.xml could not be read"). The path matches
    // such a file by its name in any case and by the file it leads to (another folder spelling,
    // a second name). The files stay noted for the run, since the game keeps one room: a room
    // cleared, saved elsewhere or loaded from another file meanwhile would still write over them
    // with less; only a later read that finds one whole forgets it.
    std::string WhyKeptAsRead(const std::string& path) const;
    // The end of a refusal for such a file: why, that it is kept and how to save the work.
    static std::string KeptAsItIs(const std::string& why);
    // Whether Save(name) would be refused for writing over such a file.
    bool KeepsFilesOf(const std::string& name) const;
    // Whether the first such file Save(name) meets (the puzzles in face order, then the room file)
    // is one read whole whose objects could not all be built whole (CPuzzle::IsBuiltInPartOnly),
    // or the room file naming such a puzzle.
    bool KeepsFilesBuiltInPart(const std::string& name) const;
    // The first file Save(name) would meet (the puzzles in face order, then the room file) that
    // the writer keeps from every save (plat::WhyKeptFromSaves: a file the game has not read
    // whole in this run, or one changed since), by its name without its folder; "" when none.
    std::string FirstFileSavesKeep(const std::string& name) const;
    // Reads ROOM_PATH + name and its puzzles. With skipIfLoaded, the room already loaded under
    // that name is left as it is unless it was changed since: a room left unsaved is shown as its
    // files hold it. A room whose files were taken only in part says so in the message window
    // (kReadInPartText or kBuiltInPartText), whichever road read it. A room file that is missing
    // or does not parse changes nothing (one line) and gives false; when the file is there it is
    // noted as one not to save over (WhyKeptAsRead), with the puzzle files a save under its name
    // would write.
    bool Load(const std::string& name, bool skipIfLoaded);
    // Whether the room differs from what it was when last loaded or saved: its puzzles, as they
    // would be written, and its light. A room neither loaded nor saved counts as changed. The
    // re-snap that settles a rebuilt puzzle's widgets on their nodes changes nothing here.
    bool IsModified() const;

    int GetFocusedFace() const { return m_focusedFace; }
    const math::Quad& GetFace(unsigned face) const { return m_faces[face < kFaceCount ? face : 0]; }
    // The puzzle of a face, or null when the room has none there (or the index is no face).
    CPuzzle* GetPuzzle(unsigned face) const;
    std::size_t GetPuzzleCount() const { return m_puzzles.size(); }
    const std::vector<std::uint32_t>& GetEnvGobIDs() const { return m_envGobIDs; }
    const std::string& GetEnvFileName() const { return m_envFileName; }
    // Face units: a face index plus the fraction of the turn towards the next (0 to below 4).
    float GetFacePosition() const { return m_facePosition; }
    void SetFacePosition(float position) { m_facePosition = position; }
    const std::string& GetRoomName() const { return m_roomName; }
    // How many rooms have been read into this object (a Load that read its files; one skipped
    // because the room is loaded already does not count). What belongs to one room and not the
    // next, such as a name typed for a new room, is told apart by it.
    std::uint32_t GetLoadCount() const { return m_loadCount; }

private:
    // After a reload, reset or start: the editing conditions, only when physics runs.
    void RestoreEditingConditions();
    // A puzzle as its file would hold it (empty without one), and the light as the room file
    // would.
    std::string PuzzleImage(unsigned face) const;
    static std::string LightImage();
    // The room as it stands becomes the room as its files hold it.
    void TakeFiledImage();
    // Whether the face's puzzle is in one of the forms its file was seen in.
    bool IsPuzzleAsFiled(unsigned face) const;
    // Notes a file read only in part, once for each file whose read found it so (`by`: the file
    // itself, or the room file that names it); nothing for an empty path.
    void NoteReadInPart(const std::string& path, const std::string& why, const std::string& by,
                        bool builtInPart = false);
    // Notes the file the puzzle read only in part, if any, and the room file that names it.
    void NoteReadInPart(const CPuzzle& puzzle, const std::string& roomFile);
    // Forgets what the last read of that file found, before it is read again.
    void ForgetReadsBy(const std::string& by);
    // The room file at path ("name" below ROOM_PATH) is there but could not be read: it and the
    // puzzle files a save of the room under its name would write are noted.
    void NoteUnreadableRoom(const std::string& name, const std::string& path);

    // A file the game could not take whole, why, and the file whose read found it so;
    // builtInPart: the file was read whole, but objects built from it came out short.
    struct FileReadInPart
    {
        std::string path;
        std::string why;
        std::string by;
        bool builtInPart = false;
    };
    // What is noted of the file at that path, or null.
    const FileReadInPart* KeptAsRead(const std::string& path) const;
    // The first file Save(name) would refuse to write over, or null.
    const FileReadInPart* FirstKeptFileOf(const std::string& name) const;
    // The files Save(name) writes, in its order (the puzzles in face order, then the room file):
    // each path and its name as a refusal shows it.
    struct SavedFile
    {
        std::string path;
        std::string shown;
    };
    std::vector<SavedFile> SavedFiles(const std::string& name) const;

    std::vector<std::unique_ptr<CPuzzle>> m_puzzles; // index = face
    int m_focusedFace = -1;
    std::vector<std::uint32_t> m_envGobIDs;
    std::string m_envFileName;
    float m_facePosition = 0.0f;
    std::string m_roomName;
    std::uint32_t m_loadCount = 0;
    // Each puzzle as it was at the last load or save, then as its first re-snap settled it (at
    // most kFiledFormsKept forms), and the light; m_filed once loaded or saved.
    static constexpr std::size_t kFiledFormsKept = 4;
    std::vector<std::vector<std::string>> m_filedPuzzles;
    std::string m_filedLight;
    bool m_filed = false;
    std::vector<FileReadInPart> m_readInPart; // since the run began
    std::array<math::Quad, kFaceCount> m_faces;
};
} // namespace QUORB
