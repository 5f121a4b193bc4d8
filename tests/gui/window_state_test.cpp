// Every event in every state of the window, and what the controls allow in
// each state.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "gui/window_state.h"

namespace zorvel {
namespace {

using S = WindowState;
using E = WindowEvent;

constexpr S kStates[] = {S::kBrowsing, S::kReading, S::kReadingStored, S::kReadingFailed, S::kClosing};
constexpr E kEvents[] = {E::kReadingStarted,           E::kImageStored,  E::kDamagedImageStored,
                         E::kReadingEndedWithoutImage, E::kReadingSaved, E::kReadingDiscarded,
                         E::kUnsavedReadingTakenUp,    E::kClosing};

TEST(WindowStateTest, EveryEventInEveryState) {
  // Rows: states; columns: the events in the order of kEvents.
  const std::map<S, std::array<S, std::size(kEvents)>> expected = {
      //                 started       stored            damaged           no image     saved        discarded    taken
      //                 up          closing
      {S::kBrowsing,
       {S::kReading, S::kBrowsing, S::kBrowsing, S::kBrowsing, S::kBrowsing, S::kBrowsing, S::kReadingStored,
        S::kClosing}},
      {S::kReading,
       {S::kReading, S::kReadingStored, S::kReadingFailed, S::kBrowsing, S::kReading, S::kReading, S::kReading,
        S::kClosing}},
      {S::kReadingStored,
       {S::kReading, S::kReadingStored, S::kReadingStored, S::kReadingStored, S::kBrowsing, S::kBrowsing,
        S::kReadingStored, S::kClosing}},
      {S::kReadingFailed,
       {S::kReading, S::kReadingFailed, S::kReadingFailed, S::kReadingFailed, S::kBrowsing, S::kBrowsing,
        S::kReadingFailed, S::kClosing}},
      {S::kClosing,
       {S::kClosing, S::kClosing, S::kClosing, S::kClosing, S::kClosing, S::kClosing, S::kClosing, S::kClosing}},
  };
  for (S state : kStates) {
    for (size_t e = 0; e < std::size(kEvents); ++e) {
      EXPECT_EQ(NextState(state, kEvents[e]), expected.at(state)[e])
          << StateName(state) << " + " << EventName(kEvents[e]) << " gave " << StateName(NextState(state, kEvents[e]));
    }
  }
}

TEST(WindowStateTest, ControlsOfEachState) {
  struct Row {
    S state;
    bool report, read, read_stops, stop, save, driver, port_choice, editable, selection_shows, pictures, take_over;
  };
  const Row rows[] = {
      // state            report read  r.stops stop  save   driver port   edit   select pict   take
      {S::kBrowsing, true, true, false, false, false, true, true, false, true, false, false},
      // "Сохранить" is off while a reading replaces the working copy.
      {S::kReading, false, true, true, true, false, false, false, false, false, false, false},
      {S::kReadingStored, false, true, false, true, true, true, true, true, false, true, true},
      {S::kReadingFailed, false, true, false, true, true, true, true, true, false, true, true},
      {S::kClosing, false, false, false, false, false, false, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    const WindowControls c = ControlsIn(row.state);
    SCOPED_TRACE(std::string(StateName(row.state)));
    EXPECT_EQ(c.report, row.report);
    EXPECT_EQ(c.read, row.read);
    EXPECT_EQ(c.read_stops, row.read_stops);
    EXPECT_EQ(c.stop, row.stop);
    EXPECT_EQ(c.save, row.save);
    EXPECT_EQ(c.driver, row.driver);
    EXPECT_EQ(c.port_choice, row.port_choice);
    EXPECT_EQ(c.edits_editable, row.editable);
    EXPECT_EQ(c.selection_shows_passport, row.selection_shows);
    EXPECT_EQ(c.pictures_choose_model, row.pictures);
    EXPECT_EQ(c.double_click_takes_over, row.take_over);
    // Every state but closing leaves the reading button usable: it is never
    // silently dead.
    EXPECT_EQ(c.read, row.state != S::kClosing);
    EXPECT_EQ(HoldsUnsavedReading(row.state), row.state == S::kReadingStored || row.state == S::kReadingFailed);
  }
}

}  // namespace
}  // namespace zorvel
