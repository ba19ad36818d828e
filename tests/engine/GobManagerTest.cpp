/*
 * Exercises the GobManager singleton through template and archetype files written to the working
 * folder, through console lines and through the test components. Each test writes its XML with
 * WriteTemplate or raw bytes and loads it with LoadTemplate. It then creates objects by type or
 * archetype name and checks ids, the kill list, the name index, component fields, log lines caught
 * by LogCapture and console transcripts. The fixture registers the test components and destroys
 * every object before and after each test, so ids start at 1 in each one. Loaded templates and
 * controllers persist across tests, so every test uses file and type names of its own.
 */
#include "engine/GobManager.h"

#include "EngineTestComps.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "common/ConsoleInterface.h"
#include "engine/ArchetypeGobController.h"
#include "engine/GobComposite.h"
#include "engine/TemplateGobController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

using common::ConsoleInterface;
using enginetest::CallbackComp;
using enginetest::CounterComp;
using enginetest::TagComp;
using enginetest::WriteTemplate;

namespace
{
// Copies the console's output list into a vector, so a whole transcript compares with EXPECT_EQ
// against a brace list.
std::vector<std::string> Output()
{
    const std::list<std::string>& lines = ConsoleInterface::Instance().GetOutputLines();
    return std::vector<std::string>(lines.begin(), lines.end());
}

// Runs the line as if it had been typed and executed. The expected transcripts show the typed line
// echoed with a ">" prefix after the lines it produced.
void Type(const std::string& line)
{
    ConsoleInterface::Instance().WriteToConsole(line, common::FF_Execute, true);
}

// Templates are never unloaded, so each test files its own under names of its own.
class GobManagerTest : public ::testing::Test
{
protected:
    // Runs before every test. DestroyAllGobs empties the world and restarts ids at 1, and clearing
    // the output keeps an earlier test's lines out of Output().
    void SetUp() override
    {
        enginetest::RegisterTestComponents();
        GobManager::Instance().DestroyAllGobs();
        ConsoleInterface::Instance().ClearOutput();
    }
    void TearDown() override { GobManager::Instance().DestroyAllGobs(); }

    // Every fixture binds the same singleton, so templates and controllers loaded by one test are
    // still there in the next.
    GobManager& manager = GobManager::Instance();
    testsupport::TempWorkDir dir;
};

// A null object yields null instead of being dereferenced. The cast is unchecked, so T must be the
// type registered under T::StaticTypeID().
template <class T> T* Get(Gob* gob)
{
    return gob != nullptr ? static_cast<T*>(gob->GetComponent(T::StaticTypeID())) : nullptr;
}
} // namespace

TEST_F(GobManagerTest, IdsCountUpAndKilledObjectsLiveUntilTheNextFrame)
{
    WriteTemplate("Ids.xml", "IdsType", "IdsTemplate", {"CounterComp"});
    manager.LoadTemplate("Ids.xml");

    Gob* first = manager.CreateGob("IdsType");
    Gob* second = manager.CreateGob("IdsType");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // SetUp destroyed everything, so ids count from 1 in creation order.
    EXPECT_EQ(first->GetID(), 1u);
    EXPECT_EQ(second->GetID(), 2u);

    manager.KillGob(first);
    // A second kill of an object already queued is expected to leave one entry on the kill list,
    // so the object is deleted once.
    manager.KillGob(first); // queued once, deleted once
    EXPECT_TRUE(first->IsKilled());
    EXPECT_EQ(manager.GetKillListSize(), 1u);
    // Killing only marks and queues the object: it stays findable by id, counted and updated until
    // ProcessKillList runs.
    EXPECT_EQ(manager.GetGob(1), first);
    manager.Update(0.5f);
    EXPECT_EQ(Get<CounterComp>(first)->m_Updates, 1); // still updated until removed
    EXPECT_EQ(Get<CounterComp>(first)->m_LastDt, 0.5f);
    EXPECT_EQ(manager.GetCount(), 2u);

    manager.ProcessKillList();
    EXPECT_EQ(manager.GetGob(1), nullptr);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.GetKillListSize(), 0u);

    Gob* third = manager.CreateGob("IdsType");
    ASSERT_NE(third, nullptr);
    // After id 1 is deleted the next id is 3, not 1. Ids are not reused while the world lives;
    // only DestroyAllGobs restarts them.
    EXPECT_EQ(third->GetID(), 3u); // ids of deleted objects are not handed out again
    // An id with no object is expected to be ignored, with nothing queued.
    manager.KillGobByID(77);       // nothing filed: nothing happens
    EXPECT_EQ(manager.GetKillListSize(), 0u);
}

TEST_F(GobManagerTest, ObjectsKilledWhileTheListIsProcessedWaitForTheNextFrame)
{
    WriteTemplate("Cb.xml", "CbType", "Cb", {"CallbackComp"});
    manager.LoadTemplate("Cb.xml");
    Gob* killer = manager.CreateGob("CbType");
    Gob* victim = manager.CreateGob("CbType");
    // killer's destructor will kill victim while the kill list is being processed.
    Get<CallbackComp>(killer)->m_Victim = victim->GetID();

    manager.KillGob(killer);
    // Processing deletes killer, and its destructor queues victim. victim is expected to stay
    // alive and queued until a second ProcessKillList, so the list being walked is not changed
    // under it.
    manager.ProcessKillList();
    EXPECT_EQ(manager.GetGob(1), nullptr);
    EXPECT_EQ(manager.GetGob(2), victim);
    EXPECT_TRUE(victim->IsKilled());
    EXPECT_EQ(manager.GetKillListSize(), 1u);
    manager.ProcessKillList();
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(GobManagerTest, DestroyAllGobsStartsIdsAgainAndSurvivesCallbacks)
{
    WriteTemplate("Destroy.xml", "DestroyType", "Destroy", {"CallbackComp"});
    manager.LoadTemplate("Destroy.xml");
    Gob* a = manager.CreateGob("DestroyType");
    Gob* b = manager.CreateGob("DestroyType");
    // Each object kills the other from its destructor, and a is already queued. DestroyAllGobs
    // must still delete both exactly once, giving 2 destructions, and leave the kill list empty.
    Get<CallbackComp>(a)->m_Victim = b->GetID();
    Get<CallbackComp>(b)->m_Victim = a->GetID();
    manager.KillGob(a);

    const int destroyedBefore = CallbackComp::s_Destroyed;
    manager.DestroyAllGobs();
    EXPECT_EQ(CallbackComp::s_Destroyed - destroyedBefore, 2);
    EXPECT_EQ(manager.GetKillListSize(), 0u);
    // This would delete a a second time if DestroyAllGobs had left its queued entry behind.
    manager.ProcessKillList(); // nothing left to delete twice

    ConsoleInterface::Instance().ClearOutput();
    EXPECT_EQ(manager.NumberOfGobs(), 0u);
    // NumberOfGobs both returns the count and writes it as one console line.
    EXPECT_EQ(Output(), std::vector<std::string>{">There are 0 total game objects."});
    Gob* next = manager.CreateGob("DestroyType");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetID(), 1u);
}

TEST_F(GobManagerTest, UpdateReachesEveryObjectAndSurvivesCreationsDuringThePass)
{
    WriteTemplate("Spawn.xml", "SpawnType", "Spawn", {"CallbackComp", "CounterComp"});
    manager.LoadTemplate("Spawn.xml");
    // Forty objects, each set to spawn one more of the same type on its first Update.
    for (int i = 0; i < 40; ++i)
        Get<CallbackComp>(manager.CreateGob("SpawnType"))->m_SpawnName = "SpawnType";

    manager.Update(1.0f / 30.0f);
    // All 40 spawns happen during the single pass, giving a count of 80; ids 41 to 80 are the
    // newcomers.
    EXPECT_EQ(manager.GetCount(), 80u);
    // Objects created during the pass start updating with the next one.
    EXPECT_EQ(Get<CounterComp>(manager.GetGob(41))->m_Updates, 0);
    // Objects that existed before the pass got exactly one update, while id 41 only starts with
    // the following pass.
    EXPECT_EQ(Get<CounterComp>(manager.GetGob(1))->m_Updates, 1);
    manager.Update(1.0f / 30.0f);
    EXPECT_EQ(Get<CounterComp>(manager.GetGob(41))->m_Updates, 1);
}

TEST_F(GobManagerTest, NameIndexKeepsTheFirstHolderOfAName)
{
    WriteTemplate("Names.xml", "NamesType", "Names", {"CounterComp"});
    manager.LoadTemplate("Names.xml");
    Gob* first = manager.CreateGob("NamesType");
    Gob* second = manager.CreateGob("NamesType");
    // Both objects take the same name. The index is expected to keep the first holder, not the
    // latest.
    first->SetName("Twin");
    second->SetName("Twin");
    EXPECT_EQ(manager.GetGobByName("Twin"), first);

    // Deleting the second must not make the first unfindable.
    manager.KillGob(second);
    manager.ProcessKillList();
    // Deleting the second holder must leave the first holder's index entry in place.
    EXPECT_EQ(manager.GetGobByName("Twin"), first);

    first->SetName("Single");
    // Renaming drops the old name from the index.
    EXPECT_EQ(manager.GetGobByName("Twin"), nullptr);
    EXPECT_EQ(manager.GetGobByName("Single"), first);
    EXPECT_EQ(manager.GetGobByName("single"), nullptr); // names keep their case

    // An empty name is not indexed, so a lookup of "" finds nothing.
    first->SetName("");
    EXPECT_EQ(manager.GetGobByName("Single"), nullptr);
    EXPECT_EQ(manager.GetGobByName(""), nullptr);

    first->SetName("Gone");
    manager.KillGob(first);
    manager.ProcessKillList();
    // Deleting the holder removes its name from the index.
    EXPECT_EQ(manager.GetGobByName("Gone"), nullptr);
}

TEST_F(GobManagerTest, TemplateNamingAnUnregisteredComponentIsDroppedQuietlyOnTheConsole)
{
    // The template names one unregistered component and one archetype. Loading is expected to drop
    // the whole template, archetype included, with one log line and nothing on the console.
    WriteTemplate("Unknown.xml", "UnknownType", "Unknown", {"CounterComp", "NoSuchComp"},
                  {{"UnknownArch", "UnknownArch.xml"}});
    testsupport::LogCapture logged;
    manager.LoadTemplate("Unknown.xml");
    const std::string errors = logged.Text();

    EXPECT_EQ(errors,
              "GobManager::LoadTemplate: Unknown.xml: template \"UnknownType\" names the unregistered "
              "component \"NoSuchComp\"; the template is dropped\n");
    EXPECT_TRUE(Output().empty());
    EXPECT_EQ(manager.FindController("UnknownType"), nullptr);
    EXPECT_EQ(manager.FindController("UnknownArch"), nullptr);
    EXPECT_EQ(manager.CreateGob("UnknownType"), nullptr);
    // The next id stays 1, because no object was made for the dropped type.
    EXPECT_EQ(manager.GetNextID(), 1u);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(GobManagerTest, ComponentWithoutCreatorWritesOneConsoleLine)
{
    // A hash no creator is registered under yields null and exactly one console error line.
    EXPECT_EQ(manager.CreateComponent(HashName("NeverRegistered")), nullptr);
    EXPECT_EQ(Output(), std::vector<std::string>{">Failed to find the creator of the specified component!"});
}

TEST_F(GobManagerTest, ComponentNamesIgnoreCaseAndTheFirstCreatorStays)
{
    // Component names in templates match through HashName, which ignores case. "counterCOMP"
    // therefore makes a CounterComp whose type name keeps the registered spelling.
    WriteTemplate("Case.xml", "CaseType", "Case", {"counterCOMP", "pOvComp"});
    manager.LoadTemplate("Case.xml");
    Gob* gob = manager.CreateGob("CaseType");
    ASSERT_NE(gob, nullptr);
    EXPECT_NE(Get<CounterComp>(gob), nullptr);
    EXPECT_EQ(Get<CounterComp>(gob)->GetTypeName(), "CounterComp");
    EXPECT_EQ(HashName("povcomp"), HashName("POVComp"));

    // A second creator under a known id is ignored: the object still gets a CounterComp.
    static DefaultCompCreator<TagComp> otherCreator;
    // The id already has CounterComp's creator, so this one, which would make a TagComp, is
    // expected to be ignored. The object still carries a real CounterComp with its default value
    // of 0.
    manager.RegisterCreator(CounterComp::StaticTypeID(), &otherCreator);
    Gob* again = manager.CreateGob("CaseType");
    EXPECT_EQ(Get<CounterComp>(again)->GetTypeID(), CounterComp::StaticTypeID());
    EXPECT_EQ(Get<CounterComp>(again)->m_Value, 0u);
}

TEST_F(GobManagerTest, LoadingATemplateTwiceKeepsTheFirstController)
{
    WriteTemplate("Twice.xml", "TwiceType", "Twice", {"CounterComp"}, {{"TwiceArch", "none.xml"}});
    manager.LoadTemplate("Twice.xml");
    GobController* first = manager.FindController("TwiceType");
    GobController* firstArch = manager.FindController("TwiceArch");
    // Loading the same file again is expected to keep both earlier controllers; the test compares
    // them by pointer.
    manager.LoadTemplate("Twice.xml");
    EXPECT_EQ(manager.FindController("TwiceType"), first);
    EXPECT_EQ(manager.FindController("TwiceArch"), firstArch);
    Gob* gob = manager.CreateGob("TwiceType");
    // New objects of the type are built by the first controller.
    EXPECT_EQ(static_cast<GobComposite*>(gob)->GetController(), first);
}

TEST_F(GobManagerTest, UnreadableTemplateFilesAnEmptyTemplateUnderTheEmptyName)
{
    // Each case gives a file name, the bytes to write (null leaves the file absent) and the reason
    // expected in the log line.
    const struct
    {
        const char* file;
        const char* bytes; // null: no file
        const char* line;
    } cases[] = {
        {"DoesNotExist.xml", nullptr, "DoesNotExist.xml: cannot open the file"},
        {"Broken.xml", "<File>\n<Template>\n</File>", "Broken.xml:3: Error reading end tag."},
        {"NoRoot.xml", "<Other><Template/></Other>", "NoRoot.xml: no \"File\" root element"},
        {"Empty.xml", "<File>\n</File>", "Empty.xml:1: the \"File\" element holds no template"},
        {"Cut.xml", "<File>\xC3", "Cut.xml:1: not valid UTF-8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Binary mode, so the bytes reach the file unchanged.
        if (c.bytes)
        {
            std::FILE* file = std::fopen(c.file, "wb");
            std::fputs(c.bytes, file);
            std::fclose(file);
        }
        testsupport::LogCapture logged;
        manager.LoadTemplate(c.file);
        // Every failure reason is expected to end the same way: an empty template is filed under
        // the empty name.
        EXPECT_EQ(logged.Text(), "GobManager::LoadTemplate: " + std::string(c.line) +
                                     "; an empty template is filed under the empty name\n");
    }
    // After the five failures, the empty name still makes an object, with no components and an
    // empty type name.
    Gob* gob = manager.CreateGob("");
    ASSERT_NE(gob, nullptr);
    EXPECT_EQ(gob->GetTypeName(), "");
    EXPECT_EQ(static_cast<GobComposite*>(gob)->GetComponentCount(), 0u);
}

// The game never writes a template back: its two lists are read by their sizes, a size below 1
// or one that is no number reading nothing, and a size that disagrees with the entries is one
// line naming the file, the size quoted as written.
TEST_F(GobManagerTest, ATemplateReadsAsManyEntriesAsItsListSizesSay)
{
    // Each case writes the same size text into both lists, which hold two components and two
    // archetypes. It gives the count read from each list and the tail of each log line.
    const struct
    {
        const char* type;
        const char* size;
        std::size_t read;     // components and archetypes read
        const char* said;     // the lines' end, after the list's name; null for none
        const char* saidArch; // the same for the archetypes
    } cases[] = {
        {"BothSize", "2", 2, nullptr, nullptr},
        {"ZeroSize", "0", 0, "size 0 but 2 entries follow; none is read",
         "size 0 but 2 archetypes follow; none is read"},
        {"OneShort", "1", 1, "size 1 but 2 entries follow; the first is read and the other 1 left out",
         "size 1 but 2 archetypes follow; the first is read and the other 1 left out"},
        {"NoNumber", "x", 0, "size \"x\" is no count and 2 entries follow; none is read",
         "size \"x\" is no count and 2 archetypes follow; none is read"},
        {"NegativeSize", "-3", 0, "size -3 but 2 entries follow; none is read",
         "size -3 but 2 archetypes follow; none is read"},
        {"HugeSize", "2000000000", 2, "size 2000000000 but 2 entries follow; all are read",
         "size 2000000000 but 2 archetypes follow; all are read"},
    };
    // Worked case: size "1" reads only CounterComp, so the object has 1 component and only
    // OneShortFirst gets a controller. Size "2000000000" reads both entries, because only two are
    // present.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string file = std::string(c.type) + ".xml";
        const std::string first = std::string(c.type) + "First";
        const std::string second = std::string(c.type) + "Second";
        WriteTemplate(file, c.type, c.type, {"CounterComp", "TagComp"},
                      {{first, "Arch.xml"}, {second, "Arch.xml"}}, c.size, c.size);
        testsupport::LogCapture logged;
        manager.LoadTemplate(file);
        Gob* gob = manager.CreateGob(c.type);
        ASSERT_NE(gob, nullptr);
        EXPECT_EQ(static_cast<GobComposite*>(gob)->GetComponentCount(), c.read);
        // Archetype controllers exist only for the entries read: with a count of 1 only the first
        // name gets one, with 0 neither does.
        EXPECT_EQ(manager.FindController(first) != nullptr, c.read >= 1);
        EXPECT_EQ(manager.FindController(second) != nullptr, c.read >= 2);
        // A size that matches its entries logs nothing.
        if (c.said == nullptr)
        {
            EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
            continue;
        }
        ASSERT_EQ(logged.Lines().size(), 2u) << logged.Text();
        // The component list's complaint comes first, from ReadStringList; the archetype list's
        // second, from GobTemplateDesc::Load. Both begin with the file name.
        EXPECT_EQ(logged.Lines()[0].rfind("ReadStringList: " + file + ":", 0), 0u) << logged.Lines()[0];
        EXPECT_NE(logged.Lines()[0].find(std::string(": the list \"Components\": ") + c.said),
                  std::string::npos)
            << logged.Lines()[0];
        EXPECT_EQ(logged.Lines()[1].rfind("GobTemplateDesc::Load: " + file + ":", 0), 0u)
            << logged.Lines()[1];
        EXPECT_NE(logged.Lines()[1].find(std::string(": the list \"Archetypes\": ") + c.saidArch),
                  std::string::npos)
            << logged.Lines()[1];
    }
}

TEST_F(GobManagerTest, ArchetypeIsReadOnceThenBuiltFromItsSnapshot)
{
    // Two entries share the name "Runner". The first is expected to win, so Other.xml is never
    // consulted.
    WriteTemplate("ArchT.xml", "ArchBase", "ArchTemplate", {"CounterComp", "TagComp"},
                  {{"Runner", "Runner.xml"}, {"Runner", "Other.xml"}});
    {
        std::FILE* file = std::fopen("Runner.xml", "w");
        // An object name and field values in file order, which CounterComp::Deserialize reads by
        // position as 7, 2.5 and "fast".
        std::fputs("<File><Gob type=\"whatever\"><string name=\"Name\">Runner1</string>"
                   "<Component name=\"CounterComp\"><uint>7</uint><float>2.5</float><string>fast</string>"
                   "</Component><Component name=\"TagComp\"><string>archetag</string></Component>"
                   "</Gob></File>",
                   file);
        std::fclose(file);
    }
    manager.LoadTemplate("ArchT.xml");
    auto* archetype = static_cast<ArchetypeGobController*>(manager.FindController("Runner"));
    ASSERT_NE(archetype, nullptr);
    EXPECT_EQ(archetype->GetFileName(), "Runner.xml"); // the second entry of that name was skipped
    // The archetype file is not read at LoadTemplate; it is read on the first CreateGob of that
    // name.
    EXPECT_FALSE(archetype->IsLoaded());

    Gob* first = manager.CreateGob("Runner");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(archetype->IsLoaded());
    EXPECT_EQ(first->GetName(), "Runner1");
    // The type and template names come from the template, not from the file's Gob type attribute
    // "whatever".
    EXPECT_EQ(first->GetTypeName(), "ArchBase");
    EXPECT_EQ(first->GetTemplateName(), "ArchTemplate");
    EXPECT_EQ(first->GetArchetypeName(), "Runner");
    EXPECT_EQ(Get<CounterComp>(first)->m_Value, 7u);
    EXPECT_EQ(Get<CounterComp>(first)->m_Speed, 2.5f);
    EXPECT_EQ(Get<CounterComp>(first)->m_Label, "fast");
    EXPECT_EQ(Get<TagComp>(first)->m_Tag, "archetag");
    // Initialize runs once for an object built from the archetype.
    EXPECT_EQ(Get<CounterComp>(first)->m_Initializations, 1);
    EXPECT_EQ(manager.GetGobByName("Runner1"), first);

    // The file is not read again, and later changes to the first object do not leak over.
    std::remove("Runner.xml");
    // This change to the first object must not reach later copies.
    Get<CounterComp>(first)->m_Value = 99;
    Gob* second = manager.CreateGob("Runner");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Get<CounterComp>(second)->m_Value, 7u);
    EXPECT_EQ(Get<TagComp>(second)->m_Tag, "archetag");
    // Copies take the archetype's object name too, but the name index keeps the first holder.
    EXPECT_EQ(second->GetName(), "Runner1");
    EXPECT_EQ(manager.GetGobByName("Runner1"), first);

    Gob* plain = manager.CreateGob("ArchBase");
    // An object made straight from the template reports its type name as its archetype name and
    // keeps the default fields.
    EXPECT_EQ(plain->GetArchetypeName(), "ArchBase");
    EXPECT_EQ(Get<CounterComp>(plain)->m_Value, 0u);
}

// Archetype file names come from template files: one that leads out of the run folder, or to
// something that is no regular file, is never read; its objects start from the defaults.
TEST_F(GobManagerTest, ArchetypeFilesOutsideTheRunFolderOrNotRegularAreNotRead)
{
    const struct
    {
        const char* archetype;
        const char* file;
        const char* line;
    } cases[] = {
        {"Passwd", "/etc/passwd", "/etc/passwd: the name leaves the run folder"},
        {"Zero", "/dev/zero", "/dev/zero: the name leaves the run folder"},
        {"Up", "../../../../../../etc/hostname",
         "../../../../../../etc/hostname: the name leaves the run folder"},
        {"Linked", "zero.xml", "zero.xml: it is a device, not a regular file"},
    };
    // A symlink inside the folder that leads to a device: the name stays in the folder, but its
    // target is not a regular file.
    std::filesystem::create_symlink("/dev/zero", "zero.xml");
    std::vector<std::pair<std::string, std::string>> archetypes;
    for (const auto& c : cases)
        archetypes.emplace_back(c.archetype, c.file);
    WriteTemplate("Hostile.xml", "HostileBase", "Hostile", {"CounterComp", "TagComp"}, archetypes);
    manager.LoadTemplate("Hostile.xml");
    // Each archetype's file is tried on its first CreateGob. The object is still made, with
    // default fields, and one log line gives the reason.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        testsupport::LogCapture logged;
        Gob* gob = manager.CreateGob(c.archetype);
        const std::string errors = logged.Text();
        ASSERT_NE(gob, nullptr);
        EXPECT_EQ(Get<TagComp>(gob)->m_Tag, "default");
        EXPECT_EQ(errors, "ArchetypeGobController::LoadFile: " + std::string(c.line) +
                              "; the objects of archetype \"" + c.archetype +
                              "\" start from the template's defaults\n");
    }
}

TEST_F(GobManagerTest, MissingArchetypeFileBuildsDefaultObjects)
{
    WriteTemplate("Lost.xml", "LostBase", "Lost", {"CounterComp", "TagComp"}, {{"LostArch", "NoFile.xml"}});
    manager.LoadTemplate("Lost.xml");
    testsupport::LogCapture logged;
    Gob* first = manager.CreateGob("LostArch");
    Gob* second = manager.CreateGob("LostArch");
    const std::string errors = logged.Text();
    // The failure is logged once for the archetype, not once per object, and the console stays
    // silent.
    EXPECT_EQ(errors,
              "ArchetypeGobController::LoadFile: NoFile.xml: cannot open the file; the objects of archetype "
              "\"LostArch\" start from the template's defaults\n"); // once, not per object
    for (Gob* gob : {first, second})
    {
        ASSERT_NE(gob, nullptr);
        // With no file there is no object name: objects built from the defaults have an empty
        // name.
        EXPECT_EQ(gob->GetName(), "");
        EXPECT_EQ(Get<TagComp>(gob)->m_Tag, "default");
        EXPECT_EQ(gob->GetArchetypeName(), "LostArch");
    }
    EXPECT_TRUE(Output().empty());
}

TEST_F(GobManagerTest, CreateGobAtPosPlacesThroughThePositionComponent)
{
    WriteTemplate("Placed.xml", "PlacedType", "Placed", {"CounterComp", "POVComp"});
    WriteTemplate("Unplaced.xml", "UnplacedType", "Unplaced", {"CounterComp"});
    manager.LoadTemplate("Placed.xml");
    manager.LoadTemplate("Unplaced.xml");

    Gob* placed = manager.CreateGobAtPos("PlacedType", math::Vector3(1.0f, 2.0f, 3.0f), true);
    ASSERT_NE(placed, nullptr);
    POVComp* pov = GetPOVComp(placed);
    ASSERT_NE(pov, nullptr);
    EXPECT_EQ(pov->GetPosition().x, 1.0f);
    EXPECT_EQ(pov->GetPosition().z, 3.0f);
    // CounterComp finds its sibling POVComp during Initialize. Without one, GetPOVComponent stays
    // null.
    EXPECT_EQ(Get<CounterComp>(placed)->GetPOVComponent(), pov); // siblings found at Initialize

    Gob* unplaced = manager.CreateGobAtPos("UnplacedType", math::Vector3(1.0f, 2.0f, 3.0f), false);
    ASSERT_NE(unplaced, nullptr);
    EXPECT_EQ(Get<CounterComp>(unplaced)->GetPOVComponent(), nullptr);
    // An unknown type makes nothing and uses up no id: two objects were made, so the next id is 3.
    EXPECT_EQ(manager.CreateGobAtPos("NoSuchTemplate", math::Vector3(), false), nullptr);
    EXPECT_EQ(manager.GetNextID(), 3u);
    EXPECT_TRUE(Output().empty());
}

TEST_F(GobManagerTest, ConsoleCommandsWriteTheirExactLines)
{
    WriteTemplate("Cmd.xml", "CmdType", "Cmd", {"CounterComp", "POVComp"});
    manager.LoadTemplate("Cmd.xml");
    // Registers NumberOfGobs, CreateGob and CreateGobAtPos with the console, together with the
    // help texts checked below.
    manager.RegisterConsoleCommands();
    const auto& help = ConsoleInterface::Instance().GetHelpTexts();
    EXPECT_EQ(help.at("NumberOfGobs"), "The number of game objects in the world.");
    EXPECT_EQ(help.at("CreateGob"), "Create a game object of the specified type.");
    EXPECT_EQ(help.at("CreateGobAtPos"), "Create a game object of the specified type at the position.");

    struct Case
    {
        std::string line;
        std::vector<std::string> output;
        unsigned count; // objects afterwards
    };
    // Each case gives the typed line, the whole expected transcript and the object count
    // afterwards. Failing lines leave the count where it was.
    const Case cases[] = {
        {"NumberOfGobs",
         {">There are 0 total game objects.", ">Function: NumberOfGobs called successfully.",
          ">NumberOfGobs"},
         0},
        {"CreateGob CmdType", {">Function: CreateGob called successfully.", ">CreateGob CmdType"}, 1},
        // A name nothing is filed under makes nothing and says so instead of "called successfully".
        {"CreateGob NoSuchType",
         {">ERROR: There is no archetype \"NoSuchType\"; nothing was made", ">CreateGob NoSuchType"},
         1},
        {"CreateGob 5",
         {">Function: CreateGob parameter list does not match function prototype.", ">CreateGob 5"},
         1},
        {"CreateGobAtPos CmdType (4,5,6) true",
         {">Function: CreateGobAtPos called successfully.", ">CreateGobAtPos CmdType (4,5,6) true"},
         2},
        {"CreateGobAtPos NoSuchType (4,5,6) false",
         {">ERROR: There is no archetype \"NoSuchType\"; nothing was made",
          ">CreateGobAtPos NoSuchType (4,5,6) false"},
         2},
        {"CreateGobAtPos CmdType 4 true",
         {">Function: CreateGobAtPos parameter list does not match function prototype.",
          ">CreateGobAtPos CmdType 4 true"},
         2},
        {"NumberOfGobs 3",
         {">Function: NumberOfGobs parameter list does not match function prototype.", ">NumberOfGobs 3"},
         2},
        {"NumberOfGobs",
         {">There are 2 total game objects.", ">Function: NumberOfGobs called successfully.",
          ">NumberOfGobs"},
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Clearing first means each transcript holds only the current line's output.
        ConsoleInterface::Instance().ClearOutput();
        Type(c.line);
        EXPECT_EQ(Output(), c.output);
        EXPECT_EQ(manager.GetCount(), c.count);
    }
    // Object 2 is the one made by "CreateGobAtPos CmdType (4,5,6) true". A y of 5 shows the parsed
    // vector reached its POVComp.
    const POVComp* pov = GetPOVComp(manager.GetGob(2));
    ASSERT_NE(pov, nullptr);
    EXPECT_EQ(pov->GetPosition().y, 5.0f);
}

TEST_F(GobManagerTest, ObjLinesReachAnObjectsFunctionsByIdOrName)
{
    WriteTemplate("Obj.xml", "ObjType", "Obj", {"CounterComp", "TagComp"});
    manager.LoadTemplate("Obj.xml");
    Gob* gob = manager.CreateGob("ObjType");
    gob->SetName("Box");
    CounterComp* counter = Get<CounterComp>(gob);
    TagComp* tag = Get<TagComp>(gob);

    struct Case
    {
        std::string line;
        std::vector<std::string> output;
    };
    // Each line has the form "obj", an object id or name, a dot, a function registered by one of
    // the object's components, and then the arguments.
    const Case cases[] = {
        // A typed 5 is an int; the function takes an unsigned and still matches.
        {"obj 1.SetValue 5", {">Function: SetValue called successfully.", ">obj 1.SetValue 5"}},
        {"obj Box.SetLabel hello", {">Function: SetLabel called successfully.", ">obj Box.SetLabel hello"}},
        {"obj 1.Move (1,2,3) true", {">Function: Move called successfully.", ">obj 1.Move (1,2,3) true"}},
        {"obj 1.SetValue hello",
         {">Function: SetValue parameter list does not match function prototype.", ">obj 1.SetValue hello"}},
        {"obj 1.SetValue -4",
         {">Function: SetValue parameter list does not match function prototype.", ">obj 1.SetValue -4"}},
        {"obj 1.Move (1,2,3)",
         {">Function: Move parameter list does not match function prototype.", ">obj 1.Move (1,2,3)"}},
        // Names are looked up with case; unknown names and objects do nothing and say nothing.
        {"obj 1.setlabel quiet", {">obj 1.setlabel quiet"}},
        {"obj 1.NoSuchFunction", {">obj 1.NoSuchFunction"}},
        {"obj 9.SetValue 6", {">obj 9.SetValue 6"}},
        {"obj box.SetValue 6", {">obj box.SetValue 6"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ConsoleInterface::Instance().ClearOutput();
        Type(c.line);
        EXPECT_EQ(Output(), c.output);
    }
    // Only the matching calls changed fields: 5, "hello", and Move with y 2 and true. The
    // mismatched ones left the fields alone.
    EXPECT_EQ(counter->m_Value, 5u);
    EXPECT_EQ(counter->m_Label, "hello");
    EXPECT_EQ(counter->m_Moved.y, 2.0f);
    EXPECT_TRUE(counter->m_MoveFlag);
    // "setvalue" of TagComp collides with CounterComp's "SetValue" in the registry, which ignores
    // case: it is not filed, so the name cannot reach CounterComp's member with a TagComp.
    ConsoleInterface::Instance().ClearOutput();
    // The lowercase name is expected to reach nothing: only the echo appears, TagComp's counter
    // stays 0 and CounterComp's value stays 5.
    Type("obj 1.setvalue 3");
    EXPECT_EQ(Output(), std::vector<std::string>{">obj 1.setvalue 3"});
    EXPECT_EQ(tag->m_SetValueCalls, 0);
    EXPECT_EQ(counter->m_Value, 5u);

    // Calls GetValue directly. Its result is pushed on the ParamStack with the unsigned tag and
    // pops as 5.
    ParamStack params;
    gob->CallFunction("GetValue", params, false);
    unsigned value = 0;
    ASSERT_EQ(params.GetTag(0), ParamStack::TAG_UInt);
    params.Pop(value);
    EXPECT_EQ(value, 5u);
}
