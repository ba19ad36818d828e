/*
 * Tests CheckButton's toggle rules and the animation shown per state, as well as Gfx2DComp's radio
 * groups and button lookup. MakeCheck builds a box whose records are told apart by width: 10
 * unchecked, 11 checked, 12 over and 14 checked and over. It also attaches counting click and
 * uncheck callbacks and, when given a pointer, a steered hit test. RadioClick takes the place of a
 * box's click callback and asks the component to uncheck every other member of the named group,
 * which keeps each group to one checked box.
 */
#include "engine/gfx/gui/CheckButton.h"

#include "ControlTestKit.h"
#include "TestSupport.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CTextSprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using dorvo::gfx::CheckButton;
using dorvo::gfx::Gfx2DComp;
using dorvo::gfx::SpriteAnimation;
using namespace controltest;

namespace
{
std::unique_ptr<CheckButton> MakeCheck(const std::string& name, Counts& clicks, Counts& unchecks,
                                       Pointer* pointer = nullptr)
{
    const int position[2] = {0, 0};
    const SpriteAnimation pressed = Record(11, 10), over = Record(12, 10), checkedOver = Record(14, 10);
    // The pressed record, width 11, is the one shown for a checked box that is not under the
    // pointer.
    return std::make_unique<CheckButton>("", name, Record(10, 10), position, nullptr, &pressed, &over,
                                         nullptr, &checkedOver, new CountingPress(clicks),
                                         new CountingPress(unchecks),
                                         pointer ? new SteeredHitTest(*pointer) : nullptr);
}

// A click callback that keeps its group to one checked member, as the menus' do.
class RadioClick : public dorvo::gfx::ButtonPressedFunct
{
public:
    RadioClick(Gfx2DComp& comp, std::string name) : m_comp(comp), m_name(std::move(name)) {}
    void operator()() override { m_comp.UncheckOthersInGroup(m_name, true); }

private:
    Gfx2DComp& m_comp;
    std::string m_name;
};
} // namespace

TEST(CheckButton, ClickChecksAndUnchecksOnlyWhenAllowed)
{
    Counts clicks, unchecks;
    std::unique_ptr<CheckButton> box = MakeCheck("Sound", clicks, unchecks);
    EXPECT_EQ(box->GetName(), "Sound");
    // The first click checks the box and calls the click callback; the second unchecks it and
    // calls the uncheck callback.
    box->OnClick();
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(clicks.calls, 1);
    box->OnClick();
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(unchecks.calls, 1);

    // The box is unchecked here, so the next click checks it (clicks becomes 2) and the one after
    // it does nothing.
    box->SetMayUncheck(false);
    box->OnClick();
    box->OnClick();
    EXPECT_TRUE(box->IsChecked()) << "without may-uncheck a second click changes nothing";
    EXPECT_EQ(clicks.calls, 2);
    EXPECT_EQ(unchecks.calls, 1);

    // Uncheck still works after may-uncheck is cleared, and calls the uncheck callback.
    box->Uncheck();
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(unchecks.calls, 2);
    box->Uncheck();
    EXPECT_EQ(unchecks.calls, 2) << "an unchecked box has nothing to uncheck";
}

TEST(CheckButton, TheAnimationShownPerState)
{
    Counts clicks, unchecks;
    Pointer pointer;
    std::unique_ptr<CheckButton> box = MakeCheck("Box", clicks, unchecks, &pointer);
    struct Case
    {
        const char* name;
        bool checked, inside;
        int width;
    };
    const Case cases[] = {
        {"unchecked", false, false, 10},
        {"unchecked, over", false, true, 12},
        {"checked", true, false, 11},
        {"checked, over", true, true, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hover state is taken from the pointer at Update, and the record is then chosen from
        // the checked and hover states.
        box->SetChecked(c.checked);
        pointer.inside = c.inside;
        box->Update(33);
        box->UpdateAnimation();
        EXPECT_EQ(box->GetCurrentAnimation()->frameWidth, c.width);
    }
}

TEST(Gfx2DCompRadioGroups, AGroupKeepsOneMemberChecked)
{
    Gfx2DComp comp;
    Counts clicks[3], unchecks[3];
    std::vector<std::unique_ptr<CheckButton>> boxes;
    const char* const names[3] = {"Easy", "Normal", "Hard"};
    for (int i = 0; i < 3; ++i)
    {
        boxes.push_back(MakeCheck(names[i], clicks[i], unchecks[i]));
        // This replaces the counting click callback, so clicks[i] no longer counts; the group is
        // kept by the component instead.
        boxes.back()->SetButtonPressedFunct(new RadioClick(comp, names[i]));
    }
    // Both forms of joining; a unit that is not a check button is refused.
    comp.AddToGroup("Level", boxes[0].get());
    comp.AddToGroup(boxes[1].get(), "Level");
    comp.AddToGroup("Level", boxes[2].get());
    // Adding the same box twice leaves the group at three members.
    comp.AddToGroup("Level", boxes[2].get());
    dorvo::gfx::CTextSprite label;
    {
        testsupport::AssertCapture asserts;
        // A text sprite is refused with exactly one assertion report.
        comp.AddToGroup(&label, "Level");
        EXPECT_EQ(asserts.Reports().size(), 1u);
    }
    ASSERT_NE(comp.GetRadioGroup("Level"), nullptr);
    EXPECT_EQ(comp.GetRadioGroup("Level")->size(), 3u);

    // A lone box in another group stays as it is.
    Counts otherClicks, otherUnchecks;
    std::unique_ptr<CheckButton> other = MakeCheck("Music", otherClicks, otherUnchecks);
    comp.AddToGroup("Sound", other.get());
    other->OnClick();

    // Trace: the first box is checked with no other box checked; then the third is checked, and
    // its RadioClick unchecks only the first, giving unchecks[0] = 1 and unchecks[1] = 0.
    boxes[0]->OnClick();
    boxes[2]->OnClick();
    EXPECT_FALSE(boxes[0]->IsChecked());
    EXPECT_FALSE(boxes[1]->IsChecked());
    EXPECT_TRUE(boxes[2]->IsChecked());
    EXPECT_EQ(unchecks[0].calls, 1);
    EXPECT_EQ(unchecks[1].calls, 0);
    boxes[1]->OnClick();
    EXPECT_TRUE(boxes[1]->IsChecked());
    EXPECT_FALSE(boxes[2]->IsChecked());
    EXPECT_TRUE(other->IsChecked());

    // An unknown name unchecks nothing.
    comp.UncheckOthersInGroup("Nobody");
    EXPECT_TRUE(boxes[1]->IsChecked());
    EXPECT_TRUE(other->IsChecked());
}

TEST(Gfx2DCompRadioGroups, GetButtonFindsButtonsOnly)
{
    Gfx2DComp comp;
    Counts clicks, unchecks;
    std::unique_ptr<CheckButton> box = MakeCheck("Box", clicks, unchecks);
    auto label = std::make_unique<dorvo::gfx::CTextSprite>();
    ASSERT_TRUE(comp.AddUnit("Box", box.get(), ""));
    ASSERT_TRUE(comp.AddUnit("Label", label.get(), ""));
    EXPECT_EQ(comp.GetButton("Box"), box.get());
    // The label was added as a unit but is not a button, so the lookup returns null.
    EXPECT_EQ(comp.GetButton("Label"), nullptr);
    EXPECT_EQ(comp.GetButton("Missing"), nullptr);
}
