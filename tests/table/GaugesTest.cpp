/*
 * Checks the score gauge and the star row through the bar's scale, the stars' fill amounts and
 * their texts. The gauge turns a score and a reference into a target ratio, climbs to it in steps,
 * rests, drains and climbs again, and the tests follow that cycle frame by frame. The star row
 * sets its fills and texts directly from a level. A further test clones a gauge with its star row
 * to show that the copy drives its own nodes.
 */
#include "table/ProgressBarAnimation.h"
#include "table/StarProgress.h"
#include "tests/table/SceneFixture.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace kerno {
namespace {

// Builds the node tree that the gauge works on, by name, and starts the component on it. The nodes
// belong to the canvas; the pointers here only refer to them.
class GaugesTest : public SceneFixture {
protected:
    Node* gauge = canvas->CreateChild("Bar");
    Node* bar;
    Node* value;
    ProgressBarAnimation* anim;

    GaugesTest() {
        bar = gauge->CreateChild("Progress Bar")->CreateChild("BarLevel");
        value = gauge->CreateChild("Value");
        value->text = std::make_unique<Text>();
        anim = gauge->Add<ProgressBarAnimation>();
        scene.Update(0);        // start
        // Powers of two keep the sums exact: eight steps of 3/32 make exactly 0.75, so the tests
        // can tell reaching the target from passing it.
        anim->speed = 1.f / 32; // exact steps: 3/32 up, 15/32 down
    }
};

TEST_F(GaugesTest, BarRisesToItsTargetRestsDrainsAndRisesAgain) {
    anim->StartAnimation(30, 40);
    EXPECT_EQ(value->text->text, "30");
    Run(1, 0.125); // eight steps reach the target exactly: not past it yet
    EXPECT_TRUE(anim->isRunning);
    EXPECT_FLOAT_EQ(bar->scale.x, 0.75f);
    Run(0.125, 0.125); // past it: back to the target, stopped
    EXPECT_FALSE(anim->isRunning);
    EXPECT_FLOAT_EQ(bar->scale.x, 0.75f);
    Run(4.875, 0.125);
    EXPECT_FALSE(anim->isRunning) << "rests 5 s";
    Run(0.125, 0.125);
    EXPECT_TRUE(anim->isRunning);
    // 0.75 - 15/32 = 0.28125. The next step would go below zero, so the bar is held at empty,
    // shown as 0.01, and the direction turns.
    Run(0.125, 0.125);
    EXPECT_FLOAT_EQ(bar->scale.x, 0.28125f) << "drains fast";
    Run(0.125, 0.125);
    EXPECT_FLOAT_EQ(bar->scale.x, 0.01f) << "empty shows a sliver";
    EXPECT_EQ(anim->direction, 1);
    Run(0.125, 0.125);
    // Exactly one step of 3/32 from zero, not from 0.01: the sliver is only what is shown, not the
    // level that the gauge counts with.
    EXPECT_FLOAT_EQ(bar->scale.x, 0.09375f) << "and rises again";
}

TEST_F(GaugesTest, TargetAboveFullStopsAtTheFirstStepPastOneAndShowsIt) {
    anim->StartAnimation(80, 50); // 1.6
    // The eleventh step gives 1.03125, the first above one, and ends the climb well before 1.6,
    // which would take 18 steps. The 3 s also end within the 5 s rest, so the bar has not begun to
    // drain.
    Run(3, 0.125);
    EXPECT_FALSE(anim->isRunning);
    EXPECT_FLOAT_EQ(bar->scale.x, 1.6f);
}

TEST_F(GaugesTest, ZeroReferenceGivesAnEmptyBarWithTheScoreShown) {
    // 12 / 0 has no usable ratio; the target has to count as empty so that no infinite scale
    // reaches the bar.
    anim->StartAnimation(12, 0);
    Run(0.25, 0.125);
    EXPECT_FALSE(anim->isRunning);
    EXPECT_FLOAT_EQ(bar->scale.x, 0.01f);
    EXPECT_EQ(value->text->text, "12");
}

TEST_F(GaugesTest, CopiedLinesDriveTheirOwnGauges) {
    Node* row = gauge->CreateChild("GradeLevel");
    Node* star = row->CreateChild("Star");
    star->CreateChild("StarImage")->image = std::make_unique<Image>();
    star->CreateChild("Text")->text = std::make_unique<Text>();
    row->Add<StarProgress>()->SetValue(1);
    // Cloned after the row is complete, so the copy carries both components. Each must find the
    // nodes under its own root; one still holding the template's pointers would change the
    // template, which the checks below would show.
    Node* copy = canvas->AddChild(gauge->Clone());
    copy->FindRecursiveOrNull("GradeLevel")->Get<StarProgress>()->SetValue(0.5f);
    copy->Get<ProgressBarAnimation>()->StartAnimation(7, 10);
    EXPECT_EQ(copy->FindRecursiveOrNull("Value")->text->text, "7");
    EXPECT_EQ(value->text->text, "") << "the template's text is left alone";
    EXPECT_FLOAT_EQ(star->Child("StarImage")->image->fillAmount, 1);
    EXPECT_FLOAT_EQ(copy->FindRecursiveOrNull("StarImage")->image->fillAmount, 0.5f);
}

TEST_F(GaugesTest, StarsFillByLevel) {
    Node* row = canvas->CreateChild("GradeLevel");
    for (int i = 0; i < 5; ++i) {
        Node* star = row->CreateChild("Star" + std::to_string(i));
        star->CreateChild("StarImage")->image = std::make_unique<Image>();
        star->CreateChild("Text")->text = std::make_unique<Text>();
    }
    auto* stars = row->Add<StarProgress>();
    struct Case {
        float level;
        std::vector<float> fills;
        std::vector<std::string> texts;
    };
    // Star i is filled by the level minus i, kept within 0 and 1, and a partly filled star shows
    // its tenths cut off, not rounded: 0.35 gives 3. The float 2.3 lies just under 2.3, so plain
    // truncation would give 2 where 3 is wanted. The cases share one row, so each must also clear
    // what the one before left.
    const std::vector<Case> cases{
        {2.35f, {1, 1, 0.35f, 0, 0}, {"", "", "3", "", ""}},
        {2.3f, {1, 1, 0.3f, 0, 0}, {"", "", "3", "", ""}},
        {0, {0, 0, 0, 0, 0}, {"", "", "", "", ""}},
        {7, {1, 1, 1, 1, 1}, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        stars->SetValue(c.level);
        for (int i = 0; i < 5; ++i) {
            Node* star = row->Children()[i].get();
            EXPECT_NEAR(star->Child("StarImage")->image->fillAmount, c.fills[i], 1e-5)
                << c.level << " star " << i;
            EXPECT_EQ(star->Child("Text")->text->text, c.texts[i]) << c.level << " star " << i;
        }
    }
    // At 1.5 the second star is half full and would carry a text, so it is the one that shows
    // whether the switch works.
    stars->ShowText = false;
    stars->SetValue(1.5f);
    EXPECT_FALSE(row->Children()[1]->Child("Text")->active);
}

} // namespace
} // namespace kerno
