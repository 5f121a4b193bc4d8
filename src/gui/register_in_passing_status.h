#pragma once
// The window's register in passing: every reading saved and every report made
// adds its dump in the background, under the same setting as the command line
// ("Добавлять в реестр"). What failed reaches the status line; a register
// that did not answer is tried again with the next dump.
#include <QObject>
#include <QString>
#include <filesystem>
#include <vector>

#include "app/background_register.h"
#include "workspace/data_locations.h"

namespace zorvel {

// How every problem text starts.
inline constexpr const char* kRegisterProblemStart = "Дамп не добавлен в реестр";

class RegisterInPassingStatus : public QObject, public RegisterInPassing {
  Q_OBJECT
 public:
  explicit RegisterInPassingStatus(const DataLocations& locations, QObject* parent = nullptr);

  void Add(std::vector<std::filesystem::path> dumps) override { background_.Add(std::move(dumps)); }
  // Tests: true once every dump handed in was tried.
  bool waitUntilIdle(int timeout_ms) const;

 signals:
  // What to say in the status line, and the register's own messages for its
  // tooltip; emitted on the GUI thread.
  void problem(const QString& text, const QString& details);
  // New dumps or sightings reached the register.
  void added();

 private:
  BackgroundRegister background_;
};

}  // namespace zorvel
