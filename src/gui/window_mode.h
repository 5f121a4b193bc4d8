#pragma once
// What the main window is doing, which decides what selecting, clicking and
// double-clicking mean and which buttons are enabled. The report button is
// enabled in browsing mode only.

namespace zorvel {

enum class WindowMode {
  // After start-up and after a saved reading: selecting a dump shows its
  // passport, reports can be made, the edits are read-only.
  kBrowsing,
  // From the start of a reading from the reader until it is saved: the passport
  // panel belongs to the new reading. The edits can be typed into, selecting a
  // dump loads nothing, the model pictures choose the model and a double click
  // on a dump takes its passport over.
  kNewReading,
  // The window is being taken down: nothing loads a passport or starts a report.
  kClosing,
};

}  // namespace zorvel
