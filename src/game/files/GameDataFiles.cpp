#include "game/files/GameDataFiles.h"

#include "common/FaultTally.h"
#include "common/XmlFile.h"
#include "common/XmlUtil.h"
#include "game/files/GameFileRecord.h"
#include "game/files/GameFileReport.h"
#include "game/files/Profile.h"
#include "game/files/SaveXmlAtomically.h"
#include "game/room/CPuzzle.h"
#include "game/room/RoomData.h"
#include "game/room/RoomEnvironment.h"
#include "platform/files.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace QUORB
{
namespace
{
// The record element of a game file, found by its name (GameFileRecord.h), or null with the line
// that says why; `leftOut` counts what the file holds beside it. The document is named after the
// file so the readers' lines name it.
const TiXmlElement* LoadRecord(TiXmlDocument& document, const std::string& path, const char* recordName,
                               std::uint32_t& leftOut)
{
    leftOut = 0;
    std::string error;
    if (!XmlLoadFile(path, document, error, kXmlGameFileLimits))
    {
        DORVO_LOG("LoadRecord: %s; nothing is read from it", error.c_str());
        return nullptr;
    }
    const GameFileRecord record = FindGameFileRecord(document, recordName, "LoadRecord");
    if (record.element == nullptr)
    {
        const TiXmlElement* root = document.RootElement();
        ReportGameFileFault("LoadRecord", root != nullptr ? static_cast<const TiXmlNode*>(root) : &document,
                            std::string("the file holds no <") + recordName +
                                "> record; nothing is read from it");
    }
    leftOut = record.leftOut;
    return record.element;
}

// The common frame with the record written by `write` into its "File" root, as the bytes of the
// file.
template <class Write> bool RecordBytes(std::string& bytes, Write write)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    TiXmlNode* root = document.InsertEndChild(TiXmlElement("File"));
    if (!write(root))
        return false;
    // Names with leading, trailing or doubled blanks read back as they were.
    XmlKeepTexts(root);
    return XmlDocumentBytes(document, bytes);
}

template <class Write> bool SaveRecord(const std::string& path, Write write)
{
    std::string bytes;
    if (!RecordBytes(bytes, write))
        return false;
    std::string error;
    if (!plat::SaveRunFile(path, bytes, plat::SaveKind::Data, error))
    {
        DORVO_LOG("SaveRecord: %s; the old one is kept", error.c_str());
        return false;
    }
    return true;
}
} // namespace

bool WriteStringList(TiXmlNode* parent, const std::string& listName, const std::string& itemName,
                     const std::vector<std::string>& items)
{
    TiXmlNode* list = XmlWriteListElement(parent, listName, static_cast<int>(items.size()));
    if (list == nullptr)
        return false;
    for (const std::string& item : items)
        XmlWriteString(list, item, itemName);
    return true;
}

bool LoadRoomDataFile(RoomData& record, const std::string& path, std::uint32_t* leftOut)
{
    common::FaultTally tally("LoadRoomDataFile", path); // a flood of one fault is a few lines
    TiXmlDocument document;
    std::uint32_t beside = 0;
    const TiXmlElement* element = LoadRecord(document, path, "RoomData", beside);
    if (leftOut != nullptr)
        *leftOut = beside;
    return element != nullptr && RoomData::Read(element, record);
}

bool SaveRoomDataFile(const RoomData& record, const std::string& path)
{
    return SaveRecord(path, [&](TiXmlNode* root) { return RoomData::Write(root, record); });
}

bool LoadEnvironmentFile(std::vector<std::uint32_t>& gobIDs, const std::string& path)
{
    common::FaultTally tally("LoadEnvironmentFile", path); // a flood of one fault is a few lines
    TiXmlDocument document;
    std::uint32_t leftOut = 0; // the game never writes an environment: the line is all
    const TiXmlElement* element = LoadRecord(document, path, "RoomEnvironment", leftOut);
    return element != nullptr && RoomEnvironment::Read(gobIDs, element);
}

bool SaveEnvironmentFile(const std::vector<std::uint32_t>& gobIDs, const std::string& path)
{
    return SaveRecord(path, [&](TiXmlNode* root) { return RoomEnvironment::Write(gobIDs, root); });
}

bool LoadPuzzleFile(CPuzzle& puzzle, const std::string& path)
{
    common::FaultTally tally("LoadPuzzleFile", path); // a flood of one fault is a few lines
    TiXmlDocument document;
    std::uint32_t leftOut = 0;
    const TiXmlElement* element = LoadRecord(document, path, "Puzzle", leftOut);
    puzzle.SetPartlyRead(std::string(), CPuzzle::FileRead::Whole);
    if (element == nullptr)
    {
        // A file that is there but cannot be read holds objects nobody knows.
        if (plat::FileExists(path))
            puzzle.SetPartlyRead(path, CPuzzle::FileRead::Unreadable);
        return false;
    }
    const bool read = puzzle.Read(element);
    // A save writes the record alone: what was beside it would be lost.
    puzzle.NoteElementsLeftOut(leftOut);
    if (puzzle.GetFileRead() != CPuzzle::FileRead::Whole)
        puzzle.SetPartlyRead(path, puzzle.GetFileRead());
    else if (read)
        plat::NoteReadWhole(path); // a save may replace what it holds
    return read;
}

bool SavePuzzleFile(const CPuzzle& puzzle, const std::string& path)
{
    return SaveRecord(path, [&](TiXmlNode* root) { return puzzle.Write(root); });
}

bool PuzzleFileBytes(const CPuzzle& puzzle, std::string& bytes)
{
    return RecordBytes(bytes, [&](TiXmlNode* root) { return puzzle.Write(root); });
}

bool RoomDataFileBytes(const RoomData& record, std::string& bytes)
{
    return RecordBytes(bytes, [&](TiXmlNode* root) { return RoomData::Write(root, record); });
}

bool ProfileFileBytes(const Profile& profile, std::string& bytes)
{
    return RecordBytes(bytes, [&](TiXmlNode* root) { return Profile::Write(root, profile); });
}

bool LoadProfileFile(Profile& profile, const std::string& path)
{
    common::FaultTally tally("LoadProfileFile", path); // a flood of one fault is a few lines
    TiXmlDocument document;
    std::uint32_t leftOut = 0;
    const TiXmlElement* element = LoadRecord(document, path, "Profile", leftOut);
    if (element == nullptr || !Profile::Read(element, profile))
        return false;
    // A save writes the record alone: what was beside it would be lost.
    if (leftOut > 0)
        profile.partlyRead = true;
    if (!profile.partlyRead)
        plat::NoteReadWhole(path); // a save may replace what it holds
    return true;
}

bool SaveProfileFile(const Profile& profile, const std::string& path)
{
    return SaveRecord(path, [&](TiXmlNode* root) { return Profile::Write(root, profile); });
}
} // namespace QUORB
