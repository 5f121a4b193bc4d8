#pragma once
// The middle and right of the main window: the passport panel (Panel_Passport:
// the 16 passport edits, the file name, the reading and saving buttons) and the
// column of model pictures and links beside it (Panel_Type). The panel holds
// the passport of the current dump (PassportFields) and shows it; the window
// decides, by its mode, which of its operations an event calls, and connects
// the buttons and links.
#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/finish_reading.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "gui/passport_field.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvel {

class ClickablePicture;

// Whether showing a passport marks its empty edits as fields to fill in.
enum class EmptyFields { kPlain, kMarkedToFill };

class PassportPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PassportPanel(QWidget* parent);

  // Entry 0 the model designation, 1..16 the passport as last loaded, decoded
  // or taken from the edits.
  const PassportFields& fields() const { return fields_; }
  QLineEdit* edit(PassportField field) const;
  QLineEdit* fileNameEdit() const { return file_name_edit_; }
  // Shown while a reading whose transfer checksum failed is on screen.
  QLabel* damagedReadingLabel() const { return damaged_label_; }
  // The 16 passport edits and the file name edit.
  std::vector<QLineEdit*> allEdits() const;

  QPushButton* readButton() const { return read_button_; }
  QPushButton* saveButton() const { return save_button_; }
  ClickablePicture* mailLink() const { return mail_link_; }
  // Puts `widget` in the row of buttons, right after the reading button.
  void placeBesideReadButton(QWidget* widget);
  ClickablePicture* webLink() const { return web_link_; }

  // Plain model pictures and every edit empty; the fields stay as they are.
  void clear();
  void clearFields() { fields_ = {}; }
  // Editable: the edits take typing and the model pictures show the hand
  // cursor; read-only: neither.
  void setEditable(bool editable);
  // No edit stays marked as a field to fill in.
  void unmarkEdits();
  // Entries 1..16 from what the edits show; entry 0 keeps the model.
  void takeFieldsFromEdits();
  // The same, without taking them: the passport as it stands on screen.
  PassportFields shownFields() const;
  // A reading's passport as it stood before: shown, and the name proposed
  // from it.
  void restoreReading(const PassportFields& fields, bool damaged);

  // Browsing: loads and shows the passport of the dump at `path`, whose list
  // entry is `caption`; the model's picture is marked when it is known.
  void showDump(const std::string& caption, const std::string& path);

  // A new reading. Its image stored and finished:
  void showFinishedReading(const FinishedReading& finished, EmptyFields empty_fields);
  // Its transfer checksum failed: the panel says so and the proposed name
  // carries the tag; false ends that.
  void markDamaged(bool damaged);
  bool damaged() const { return damaged_; }
  // Its image stored but unreadable: only the date of reading is shown.
  void showReadingDate(const std::string& date);
  // The model chosen by its picture: its decoder runs on the working copy.
  void chooseModel(DeviceModel model, const std::filesystem::path& working_copy);
  // An earlier dump's passport fills the edits still empty.
  void takeOverPassport(const std::filesystem::path& path);
  // The passport and file name a reading is saved with: the edits as they
  // stand, and a name the engineer left as proposed following what the
  // passport says now.
  std::string takeReadingToSave();

 signals:
  void modelPictureClicked(zorvel::DeviceModel model);
  // The engineer changed the passport of a reading: typed, chose a model,
  // took one over.
  void passportChanged();
  // Something failed; the text says what.
  void statusMessage(const QString& text);

 private:
  void buildEdits(QWidget* area);
  void buildPictureColumn(QWidget* column);
  ClickablePicture* picture(DeviceModel model) const;
  void drawPlainPictures();
  void highlightModel(DeviceModel model);
  void showField(PassportField field, EmptyFields empty_fields);
  void showPassport(EmptyFields empty_fields);
  // The name for the reading from the passport as the edits show it.
  std::string proposedName() const;
  // Shows that name as the proposal, which then follows the passport.
  void proposeName();
  void showProposedName();
  // The proposal follows the passport until the engineer types a name.
  void followPassportWithName();
  // Connects the edits to the proposal; once, when they are built.
  void followEdits();

  PassportFields fields_{};
  std::array<QLineEdit*, kPassportEditCount> edits_{};
  QLineEdit* file_name_edit_ = nullptr;
  QLabel* damaged_label_ = nullptr;
  // The name last proposed; while the edit still shows it, the engineer has
  // not chosen a name of their own and it follows the passport as it is edited.
  QString proposed_name_;
  bool damaged_ = false;
  QPushButton* read_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QWidget* button_bar_ = nullptr;  // below the edits, outside their scrolling
  QHBoxLayout* button_row_ = nullptr;
  QWidget* picture_column_ = nullptr;
  std::array<ClickablePicture*, std::size(kAllModels)> model_pictures_{};
  ClickablePicture* mail_link_ = nullptr;
  ClickablePicture* web_link_ = nullptr;
  std::vector<QPixmap> model_images_;  // plain and selected picture of each model
};

}  // namespace zorvel
