/*
 * Decides what the window may do from enum values alone: one function maps a state and an event to
 * the next state, another turns a state into the controls it allows. Nothing is kept between
 * calls, so the caller has to store the returned state and ask for its controls again after a
 * change. An event that a state does not expect leaves that state as it was.
 */
#include "gui/window_state.h"

namespace zorvel {

WindowState NextState(WindowState state, WindowEvent event) {
  using S = WindowState;
  using E = WindowEvent;
  // Tested before the event, so one that arrives late, such as a reading that ends during
  // shutdown, cannot bring the window back from closing.
  if (state == S::kClosing) return state;
  if (event == E::kClosing) return S::kClosing;
  switch (state) {
    case S::kBrowsing:
      if (event == E::kReadingStarted) return S::kReading;
      if (event == E::kUnsavedReadingTakenUp) return S::kReadingStored;
      return state;
    // A second start, a save or a discard matches none of the tests here and leaves the reading
    // running.
    case S::kReading:
      if (event == E::kImageStored) return S::kReadingStored;
      if (event == E::kDamagedImageStored) return S::kReadingFailed;
      if (event == E::kReadingEndedWithoutImage) return S::kBrowsing;
      return state;
    case S::kReadingStored:
    case S::kReadingFailed:
      // A new reading is started only after the stored one was saved or given
      // up; the window asks before.
      if (event == E::kReadingStarted) return S::kReading;
      if (event == E::kReadingSaved || event == E::kReadingDiscarded) return S::kBrowsing;
      return state;
    case S::kClosing:
      return state;
  }
  return state;
}

WindowControls ControlsIn(WindowState state) {
  // The flags start out false, so each case names only what it turns on, and closing leaves them
  // all off.
  WindowControls c;
  switch (state) {
    case WindowState::kBrowsing:
      c.report = c.read = c.driver = c.port_choice = c.selection_shows_passport = true;
      break;
    case WindowState::kReading:
      // Only stopping: the image of the previous reading is being replaced, so
      // nothing may save, decode or report from it.
      c.read = c.read_stops = c.stop = true;
      break;
    case WindowState::kReadingStored:
    case WindowState::kReadingFailed:
      c.read = c.save = c.stop = c.driver = c.port_choice = c.edits_editable = true;
      c.pictures_choose_model = c.double_click_takes_over = true;
      break;
    case WindowState::kClosing:
      break;
  }
  return c;
}

// A reading with a failed checksum counts too, because it can still be saved.
bool HoldsUnsavedReading(WindowState state) {
  return state == WindowState::kReadingStored || state == WindowState::kReadingFailed;
}

std::string_view StateName(WindowState state) {
  switch (state) {
    case WindowState::kBrowsing:
      return "browsing";
    case WindowState::kReading:
      return "reading";
    case WindowState::kReadingStored:
      return "reading stored";
    case WindowState::kReadingFailed:
      return "reading failed";
    case WindowState::kClosing:
      return "closing";
  }
  return "?";
}

std::string_view EventName(WindowEvent event) {
  switch (event) {
    case WindowEvent::kReadingStarted:
      return "reading started";
    case WindowEvent::kImageStored:
      return "image stored";
    case WindowEvent::kDamagedImageStored:
      return "damaged image stored";
    case WindowEvent::kReadingEndedWithoutImage:
      return "ended without image";
    case WindowEvent::kReadingSaved:
      return "saved";
    case WindowEvent::kReadingDiscarded:
      return "discarded";
    case WindowEvent::kUnsavedReadingTakenUp:
      return "unsaved reading taken up";
    case WindowEvent::kClosing:
      return "closing";
  }
  return "?";
}

}  // namespace zorvel
