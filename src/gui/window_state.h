#pragma once
// What the main window is doing, and what each of its buttons and events may
// do in it. A small transition table without Qt, so every event can be tried
// in every state.
//
//   browsing ──reading started──▶ reading ──image stored──▶ reading stored
//      ▲                            │  └──damaged image stored──▶ reading failed
//      └──ended without an image────┘
//   reading stored / failed ──saved, discarded──▶ browsing
//   reading stored / failed ──reading started (after the question)──▶ reading
//   any ──closing──▶ closing
#include <string_view>

namespace zorvel {

enum class WindowState {
  // Selecting a dump shows its passport; reports can be made; edits read-only.
  kBrowsing,
  // A reading from the ПКД-8 runs; its button stops it.
  kReading,
  // The image of a reading is stored in the working copy and waits to be
  // completed and saved: the edits can be typed into, the pictures choose the
  // model, a double click on a dump takes its passport over.
  kReadingStored,
  // The same, but the image failed its transfer checksum: it may still be
  // saved, and the status says what failed.
  kReadingFailed,
  // The window is being taken down: nothing loads a passport or starts a run.
  kClosing,
};

enum class WindowEvent {
  kReadingStarted,
  kImageStored,
  kDamagedImageStored,
  // The reading ended with nothing stored: no reader, a failed transfer, a
  // working copy that could not be written, or stopped.
  kReadingEndedWithoutImage,
  kReadingSaved,
  // The stored reading was given up (the user answered "Не сохранять").
  kReadingDiscarded,
  // An unsaved reading left by an earlier run of the program is taken up again.
  kUnsavedReadingTakenUp,
  kClosing,
};

// What the controls allow in a state.
struct WindowControls {
  bool report = false;      // "Создать отчет"
  bool read = false;        // the reading button (which may read "Стоп")
  bool read_stops = false;  // the reading button stops the running reading
  // Esc / "Стоп": stops a running reading, or leaves a stored one (after
  // the question whether to save it) for browsing.
  bool stop = false;
  bool save = false;            // "Сохранить"
  bool driver = false;          // "Драйвер"
  bool port_choice = false;     // the port selector
  bool edits_editable = false;  // the passport edits and the file name take typing
  bool selection_shows_passport = false;
  bool pictures_choose_model = false;
  bool double_click_takes_over = false;
};

// The state after `event`; the same state when the event does not apply to it.
WindowState NextState(WindowState state, WindowEvent event);

WindowControls ControlsIn(WindowState state);

// A stored reading not yet saved: leaving the state loses it unless asked.
bool HoldsUnsavedReading(WindowState state);

std::string_view StateName(WindowState state);
std::string_view EventName(WindowEvent event);

}  // namespace zorvel
