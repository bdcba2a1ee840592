/*
 * Checks the function that takes the states of three buttons and an event and gives the states
 * that follow. Each table row holds a start, an event and the expected result, and a last check
 * feeds one result into a second event.
 */
#include "ui/main/edit_buttons.h"

#include <gtest/gtest.h>

namespace quillmar::ui {
namespace {

TEST(ButtonEnabling, FollowsTheEventTable) {
    using E = EditButtonEvent;
    const EditButtons all{true, true, true}, none{};
    // ViewSelectItem from {false, true, false} must give {true, true, false}: it sets the first
    // flag and leaves the others.
    const struct {
        E event;
        EditButtons from, to;
    } cases[] = {
        {E::TreeEnter, all, none},
        {E::ViewEnter, all, none},
        {E::PlaylistEnter, {true, false, false}, {false, true, true}},
        {E::ViewSelectItem, none, {true, false, false}},
        {E::ViewSelectItem, {false, true, false}, {true, true, false}},
        {E::PlaylistSelectItem, {true, false, false}, all},
        {E::ViewClickNoSelection, all, {false, true, true}},
        {E::PlaylistClickNoSelection, all, {true, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyButtonEvent(c.from, c.event), c.to) << static_cast<int>(c.event);
    }
    // A click on the playlist's empty area: the unselect event enables, the click disables.
    EXPECT_EQ(applyButtonEvent(applyButtonEvent(none, E::PlaylistSelectItem), E::PlaylistClickNoSelection), none);
}

}  // namespace
}  // namespace quillmar::ui
