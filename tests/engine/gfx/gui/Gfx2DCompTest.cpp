// The 2D component and the game's GUI manager: where units are filed and found, the order they
// are collected, updated and offered input in, the depth by name, the scroll lists, the
// component leaving the facade with its object, and the manager's removal queue.
#include "engine/gfx/gui/Gfx2DComp.h"

#include "GfxTestWorld.h"
#include "common/InputEvent.h"
#include "common/ParamStack.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/gfx/frame/CDorvoGfx.h"
#include "engine/gfx/gui/CGuiManager.h"
#include "engine/gfx/sprites/CSprite.h"
#include "engine/gfx/sprites/CTextSprite.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using dorvo::gfx::CDorvoGfx;
using dorvo::gfx::CGuiManager;
using dorvo::gfx::Gfx2DComp;
using dorvo::gfx::IScreenUnit;
using gfxtest::LogUnit;
using Names = std::vector<std::string>;

namespace
{
// Null entries come out as "(null)", so a comparison can show that a slot holds no unit.
Names NamesOf(const std::vector<IScreenUnit*>& units)
{
    Names names;
    for (const IScreenUnit* unit : units)
        names.push_back(unit ? unit->GetName() : "(null)");
    return names;
}

// A missing list gives "(no list)", which keeps it apart from an existing but empty list
// (Names{}).
Names NamesOf(const Gfx2DComp::ScrollList* list)
{
    return list ? NamesOf(*list) : Names{"(no list)"};
}

// A component with its units made here and owned by the fixture, as a menu owns its own.
class Gfx2DCompTest : public ::testing::Test
{
protected:
    // The fixture's m_units owns the unit, so it survives even when AddUnit rejects it. Units made
    // with takesInput true claim the input they are offered.
    LogUnit* Make(const std::string& name, int depth = 3, bool takesInput = false)
    {
        m_units.push_back(std::make_unique<LogUnit>(name, depth, &log, takesInput));
        return m_units.back().get();
    }
    // A unit for a tree: its parent deletes it.
    LogUnit* MakeChild(const std::string& name, int depth = 3, bool takesInput = false)
    {
        // Once filed, the unit belongs to its parent's tree; when AddUnit refuses it, the test
        // must delete it itself.
        return new LogUnit(name, depth, &log, takesInput);
    }

    // Every LogUnit appends "name:event" lines here, so one vector records the order of calls
    // across all units.
    std::vector<std::string> log;
    Gfx2DComp comp;
    std::vector<std::unique_ptr<LogUnit>> m_units;
};
} // namespace

// "OK" is filed under "Base", which is found by searching depth first below "Panel". A rejected
// name leaves the first unit in place and the second unowned.
TEST_F(Gfx2DCompTest, AUnitGoesUnderAParentFoundDepthFirstAndTakenNamesKeepTheFirst)
{
    LogUnit* panel = Make("Panel");
    ASSERT_TRUE(comp.AddUnit("Panel", panel, ""));
    ASSERT_TRUE(comp.AddUnit("Frame", MakeChild("Frame"), "Panel"));
    ASSERT_TRUE(comp.AddUnit("Base", MakeChild("Base"), "Frame")); // a grandchild of "Panel"
    LogUnit* ok = MakeChild("whatever");
    ASSERT_TRUE(comp.AddUnit("OK", ok, "Base"));
    EXPECT_EQ(ok->GetParent(), comp.FindUnit("Base"));
    EXPECT_EQ(ok->GetName(), "OK") << "filed under the name given";
    EXPECT_EQ(ok->GetOwner(), &comp);
    EXPECT_EQ(comp.FindUnit("OK"), ok);

    // This is owned by the fixture through Make, so the failed add leaks nothing.
    LogUnit* second = Make("Panel");
    EXPECT_FALSE(comp.AddUnit("Panel", second, "")) << "the name is taken";
    EXPECT_EQ(comp.FindUnit("Panel"), panel);
    EXPECT_EQ(second->GetOwner(), nullptr);

    // The parent is unknown, so the unit stays the caller's, and the test deletes it.
    LogUnit* orphan = MakeChild("Orphan");
    EXPECT_FALSE(comp.AddUnit("Orphan", orphan, "NoSuchParent"));
    EXPECT_EQ(comp.FindUnit("Orphan"), nullptr);
    delete orphan;
    LogUnit* twin = MakeChild("OK");
    EXPECT_FALSE(comp.AddUnit("OK", twin, "Base")) << "the parent has a child of that name";
    delete twin;

    LogUnit* own = Make("OwnName");
    EXPECT_TRUE(comp.AddUnit(own, ""));
    EXPECT_EQ(comp.FindUnit("OwnName"), own);
    // A null unit is refused, and removal by name succeeds only once.
    EXPECT_FALSE(comp.AddUnit(nullptr, ""));
    EXPECT_EQ(comp.FindUnit("Nothing"), nullptr);
    EXPECT_TRUE(comp.RemoveUnit("OwnName"));
    EXPECT_FALSE(comp.RemoveUnit("OwnName"));
}

TEST_F(Gfx2DCompTest, TypedLookupsGiveNullForAnotherClass)
{
    auto sprite = std::make_unique<dorvo::gfx::CSprite>();
    auto text = std::make_unique<dorvo::gfx::CTextSprite>();
    ASSERT_TRUE(comp.AddUnit("Sprite", sprite.get(), ""));
    ASSERT_TRUE(comp.AddUnit("Text", text.get(), ""));
    ASSERT_TRUE(comp.AddUnit("Log", Make("Log"), ""));
    // The typed lookups check the unit's class: a CTextSprite passes as a sprite, while a LogUnit
    // or a missing name gives null.
    EXPECT_EQ(comp.GetSprite("Sprite"), sprite.get());
    EXPECT_EQ(comp.GetSprite("Text"), text.get()) << "a text sprite is a sprite";
    EXPECT_EQ(comp.GetTextSprite("Text"), text.get());
    EXPECT_EQ(comp.GetTextSprite("Sprite"), nullptr);
    EXPECT_EQ(comp.GetSprite("Log"), nullptr);
    EXPECT_EQ(comp.GetSprite("Missing"), nullptr);
}

// Top-level units in name order, each followed by its tree, children in name order.
TEST_F(Gfx2DCompTest, CollectUnitsGivesEachParentThenItsChildrenInNameOrder)
{
    ASSERT_TRUE(comp.AddUnit("parent", Make("parent"), ""));
    ASSERT_TRUE(comp.AddUnit("b", MakeChild("b"), "parent"));
    ASSERT_TRUE(comp.AddUnit("a", MakeChild("a"), "parent"));
    ASSERT_TRUE(comp.AddUnit("b1", MakeChild("b1"), "b"));
    ASSERT_TRUE(comp.AddUnit("another", Make("another"), ""));
    // The vector starts with a null entry, which proves that CollectUnits appends rather than
    // clearing. Siblings come in name order, for example "another" before "parent" and "a" before
    // "b", and each is followed by its subtree ("b1" after "b").
    std::vector<IScreenUnit*> units{nullptr};
    comp.CollectUnits(units);
    EXPECT_EQ(NamesOf(units), (Names{"(null)", "another", "parent", "a", "b", "b1"})) << "appended";
}

TEST_F(Gfx2DCompTest, UpdatePassesWholeMillisecondsAndInputStopsAtTheFirstTaker)
{
    // The units are added as b, a, c but updated as a, b, c, in name order. The seconds are cut to
    // whole milliseconds, so 0.0999 s gives 99, not 100.
    ASSERT_TRUE(comp.AddUnit("b", Make("b", 3, true), ""));
    ASSERT_TRUE(comp.AddUnit("a", Make("a"), ""));
    ASSERT_TRUE(comp.AddUnit("c", Make("c", 3, true), ""));
    const std::pair<float, const char*> steps[] = {
        {0.0333f, "33"}, {0.0999f, "99"}, {0.001f, "1"}, {0.0f, "0"}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.first);
        log.clear();
        comp.Update(step.first);
        const std::string ms = step.second;
        EXPECT_EQ(log, (Names{"a:update " + ms, "b:update " + ms, "c:update " + ms}));
    }
    log.clear();
    // "a" does not take input and passes the event on; "b" takes it, so "c" is never offered the
    // event.
    dorvo::input::InputEvent event{57, 1, 0, 0};
    EXPECT_TRUE(comp.HandleInput(&event, 0.033f));
    EXPECT_EQ(log, (Names{"a:input", "b:input"}));
}

TEST_F(Gfx2DCompTest, ScrollListsInsertBeforeANameAppendOtherwiseAndRemoveByName)
{
    // The scroll lists hold plain pointers; the fixture keeps ownership of these units.
    LogUnit* one = Make("one");
    LogUnit* two = Make("two");
    LogUnit* three = Make("three");
    LogUnit* user = Make("UserText");
    LogUnit* room = Make("Room");

    EXPECT_EQ(comp.GetScrollList("Rooms"), nullptr);
    // Inserting before a name into a list that has no members yet still creates the list ("Rooms"
    // is now empty, not missing), but the unit is not added.
    comp.EditScrollList(room, "Rooms", "UserText");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Rooms")), Names{}) << "a name and an empty list add nothing";

    comp.EditScrollList(one, "Rooms", "");
    comp.EditScrollList(user, "Rooms", "");
    // "Room" goes in just before "UserText"; the name it is placed before must already be in the
    // list.
    comp.EditScrollList(room, "Rooms", "UserText");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Rooms")), (Names{"one", "Room", "UserText"})) << "before the name";
    // When the name to insert before is not in the list, the unit is appended at the end.
    comp.EditScrollList(two, "Rooms", "NoSuchMember");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Rooms")), (Names{"one", "Room", "UserText", "two"})) << "appended";
    // A null member is ignored, so the size stays at 4.
    comp.EditScrollList(nullptr, "Rooms", "");
    EXPECT_EQ(comp.GetScrollList("Rooms")->size(), 4u) << "no null member";

    comp.RemoveFromScrollList("Rooms", "Room");
    comp.RemoveFromScrollList("Rooms", "NoSuchMember");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Rooms")), (Names{"one", "UserText", "two"}));
    // Removing from an unknown list creates that list, empty.
    comp.RemoveFromScrollList("Other", "one");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Other")), Names{}) << "made empty";
    comp.EditScrollList(three, "Other", "");
    EXPECT_EQ(NamesOf(comp.GetScrollList("Other")), Names{"three"});
}

TEST_F(Gfx2DCompTest, SavesItsNameOnlyAndReadsNothing)
{
    // Serialize writes a single Component element that carries only its name. A null parent fails,
    // and Deserialize accepts any element but fails on null.
    TiXmlElement parent("Gob");
    ASSERT_TRUE(comp.Serialize(&parent));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    parent.Accept(&printer);
    EXPECT_EQ(printer.Str(), "<Gob><Component name=\"Gfx2DComp\" /></Gob>");
    EXPECT_FALSE(comp.Serialize(nullptr));
    EXPECT_TRUE(comp.Deserialize(&parent));
    EXPECT_FALSE(comp.Deserialize(nullptr));
}

// On a real object: registered with the facade under the object's id, its depth read and set
// by name (what the message database orders input by), and gone from the facade with the object.
TEST(Gfx2DCompOnAnObject, RegistersAnswersItsDepthByNameAndLeavesWithItsObject)
{
    // Destroying all existing objects first leaves the facade's map with only this object's
    // component.
    gfxtest::Load2DTemplate();
    GobManager& manager = GobManager::Instance();
    manager.DestroyAllGobs();
    Gob* gob = manager.CreateGob("Screen2D");
    ASSERT_NE(gob, nullptr);
    auto* comp = static_cast<Gfx2DComp*>(gob->GetComponent(Gfx2DComp::StaticTypeID()));
    ASSERT_NE(comp, nullptr);
    CDorvoGfx& gfx = CDorvoGfx::Instance();
    ASSERT_EQ(gfx.Get2DComps().count(gob->GetID()), 1u);
    EXPECT_EQ(gfx.Get2DComps().at(gob->GetID()), comp);

    // The depth is set and read through the object's named functions: SetCompDepth pops one int,
    // and GetCompDepth pushes exactly one int.
    ParamStack set;
    set.Push(7);
    gob->CallFunction("SetCompDepth", set, false);
    EXPECT_EQ(comp->GetCompDepth(), 7);
    ParamStack get;
    gob->CallFunction("GetCompDepth", get, false);
    ASSERT_EQ(get.GetCount(), 1u);
    EXPECT_EQ(get.GetTag(0), ParamStack::TAG_Int);
    int depth = 0;
    get.Pop(depth);
    EXPECT_EQ(depth, 7);

    // A depth of -2 sorts before 7, and DepthLess is strict, so the reversed call gives false.
    Gfx2DComp lower;
    lower.SetCompDepth(-2);
    EXPECT_TRUE(Gfx2DComp::DepthLess(&lower, comp));
    EXPECT_FALSE(Gfx2DComp::DepthLess(comp, &lower));

    // The id is copied before the kill, because the object is gone after ProcessKillList.
    const std::uint32_t id = gob->GetID();
    manager.KillGob(gob);
    manager.ProcessKillList();
    EXPECT_EQ(gfx.Get2DComps().count(id), 0u);
}

TEST(CGuiManager, RemovalsWaitForTheNextUpdateAndTheFrameListHoldsTheTrees)
{
    std::vector<std::string> log;
    CGuiManager gui;
    // Cursor has depth 20, and Hud has depth 4 with its child Score at depth 5. Only Hud takes
    // input.
    ASSERT_TRUE(gui.Add("Cursor", std::make_unique<LogUnit>("Cursor", 20, &log)));
    auto hud = std::make_unique<LogUnit>("Hud", 4, &log, true);
    ASSERT_TRUE(hud->AddChild("Score", new LogUnit("Score", 5, &log)));
    ASSERT_TRUE(gui.Add("Hud", std::move(hud)));
    // A taken name keeps the first unit and deletes the new one at once, as the "Second:deleted"
    // entry shows.
    EXPECT_FALSE(gui.Add("Cursor", std::make_unique<LogUnit>("Second", 1, &log)));
    EXPECT_EQ(log, Names{"Second:deleted"}) << "a taken name keeps its unit and the new one goes";
    EXPECT_FALSE(gui.Add("Nothing", nullptr));
    // The frame list is built by Update, so it stays empty until the first update.
    EXPECT_TRUE(gui.GetUnits().empty()) << "filled by Update";

    log.clear();
    gui.Update(33);
    EXPECT_EQ(NamesOf(gui.GetUnits()), (Names{"Cursor", "Hud", "Score"}));
    EXPECT_EQ(log, (Names{"Cursor:update 33", "Hud:update 33", "Score:update 33"}));

    log.clear();
    dorvo::input::InputEvent event{238, 1, 0, 0};
    // Cursor does not take the event and passes it on. Hud takes it, so its child Score is never
    // offered it.
    EXPECT_TRUE(gui.HandleInput(&event, 0.033f));
    EXPECT_EQ(log, (Names{"Cursor:input", "Hud:input"}));

    log.clear();
    // Only the top-level units log the lost and reset calls, each in the same order as the frame
    // list.
    gui.OnLostDevice();
    gui.OnResetDevice();
    EXPECT_EQ(log, (Names{"Cursor:lost", "Hud:lost", "Cursor:reset", "Hud:reset"}));

    log.clear();
    // A queued removal waits for the next Update, and queuing an unknown name changes nothing.
    gui.QueueRemoval("Hud");
    gui.QueueRemoval("NoSuchUnit");
    EXPECT_NE(gui.Find("Hud"), nullptr) << "not before the update";
    gui.Update(10);
    EXPECT_EQ(log,
              (Names{"Cursor:update 10", "Hud:update 10", "Score:update 10", "Hud:deleted", "Score:deleted"}))
        << "updated once more, then deleted with its tree";
    EXPECT_EQ(gui.Find("Hud"), nullptr);
    EXPECT_EQ(NamesOf(gui.GetUnits()), Names{"Cursor"});
    log.clear();
    // The queue is emptied once it has been processed, so only Cursor is left to update.
    gui.Update(10);
    EXPECT_EQ(log, Names{"Cursor:update 10"}) << "the queue was emptied";
}
