// The passport panel at work: what selecting a dump shows, the model pictures,
// the passport of a new reading and the take-over of an earlier passport into
// it.
#include "gui/passport_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/local_time.h"
#include "base/utf8_path.h"
#include "dump/device_model.h"
#include "dump/dump_file_name.h"
#include "dump/dump_passport.h"
#include "dump/passport_decoder.h"
#include "dump/rpk_file.h"
#include "gui/pictures/model_pictures.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/field_look.h"

namespace zorvel {
namespace {

// The order in which a passport is shown; the date of reading is not among
// them, it belongs to the reading.
constexpr PassportField kShowOrder[] = {
    PassportField::kDeviceDesignation, PassportField::kDeviceSerial,      PassportField::kInstallationDate,
    PassportField::kRecorderVersion,   PassportField::kCraneModel,        PassportField::kCraneSerial,
    PassportField::kCraneRegistration, PassportField::kCraneYear,         PassportField::kLoadGroup,
    PassportField::kCraneManufacturer, PassportField::kCraneOwner,        PassportField::kServiceCompany,
    PassportField::kOperatorName,      PassportField::kCertificateNumber, PassportField::kCertificateValidUntil,
};

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The edits are stored without a place for the model, so the index is one less than the entry:
// kRecorderVersion, entry 1, is edits_[0] and kReadingDate, entry 16, is edits_[15].
QLineEdit* PassportPanel::edit(PassportField field) const { return edits_[EntryOf(field) - 1]; }

// Adds the file name to the passport edits, so clearing, locking and unmarking reach it too. Code
// that maps edits to passport entries must go through edit() instead.
std::vector<QLineEdit*> PassportPanel::allEdits() const {
  std::vector<QLineEdit*> edits(edits_.begin(), edits_.end());
  edits.push_back(file_name_edit_);
  return edits;
}

// The enumerator's value is the index, so the pictures must be stored in the order of DeviceModel.
ClickablePicture* PassportPanel::picture(DeviceModel model) const {
  return model_pictures_[static_cast<size_t>(model)];
}

void PassportPanel::drawPlainPictures() {
  for (DeviceModel model : kAllModels) {
    ClickablePicture* each = picture(model);
    each->blank();
    const int plain = PlainPictureIndex(model);
    each->draw(model_images_[static_cast<size_t>(plain)], plain);
  }
}

// Empties what is on show but not fields_, which keeps its entries, the model included. With the
// proposal emptied, followPassportWithName does nothing until a new name is proposed. The damage
// flag is dropped too, so it has to be set after this call, not before.
void PassportPanel::clear() {
  drawPlainPictures();
  for (QLineEdit* edit : allEdits()) edit->clear();
  proposed_name_.clear();
  damaged_ = false;
  damaged_label_->hide();
}

std::string PassportPanel::proposedName() const {
  // From the edits: what Ctrl+S saves is what they show now.
  const PassportFields shown = shownFields();
  // A date of reading that does not parse, for instance while half typed, is replaced by the
  // current time, so there is still a name to propose.
  const std::optional<LocalDateTime> read_at = ParseDateTime(shown[kReadingDateEntry]);
  const std::string name = ProposedDumpName(shown, read_at.value_or(Now()));
  return damaged_ ? DamagedDumpName(name) : name;
}

// Replaces whatever the name edit holds, a typed name included; followPassportWithName is the one
// that spares it.
void PassportPanel::proposeName() {
  proposed_name_ = FromUtf8(proposedName());
  showProposedName();
}

void PassportPanel::showProposedName() {
  file_name_edit_->setText(proposed_name_);
  // The crane and its serial, which tell the file apart, rather than its end.
  file_name_edit_->setCursorPosition(0);
}

// Compares the edit with the last proposal to tell whether the name was touched. If "A" was
// proposed and the edit still says "A", the new proposal replaces it; if it says "B", nothing
// changes.
void PassportPanel::followPassportWithName() {
  // A name the engineer typed is theirs; one left as proposed follows.
  if (proposed_name_.isEmpty() || file_name_edit_->text() != proposed_name_) return;
  proposed_name_ = FromUtf8(proposedName());
  showProposedName();
}

// The flag is set before the name is renewed, because proposedName reads it. Called before any
// name is proposed, this leaves the name alone, and showFinishedReading applies the flag later.
void PassportPanel::markDamaged(bool damaged) {
  damaged_ = damaged;
  damaged_label_->setVisible(damaged);
  followPassportWithName();
}

// The widget is given the button's own parent, as the row's layout manages children of that
// widget. With the button at index 0 the widget lands at 1, and one placed earlier moves to the
// right.
void PassportPanel::placeBesideReadButton(QWidget* widget) {
  widget->setParent(read_button_->parentWidget());
  button_row_->insertWidget(button_row_->indexOf(read_button_) + 1, widget);
}

// Read-only, not disabled: the text can still be selected and copied.
void PassportPanel::setEditable(bool editable) {
  for (QLineEdit* edit : allEdits()) edit->setReadOnly(!editable);
  for (DeviceModel model : kAllModels) {
    if (editable) {
      picture(model)->setCursor(Qt::PointingHandCursor);
    } else {
      picture(model)->unsetCursor();
    }
  }
}

void PassportPanel::unmarkEdits() {
  for (QLineEdit* edit : allEdits()) SetFieldLook(edit, FieldLook::kPlain);
}

void PassportPanel::takeFieldsFromEdits() { fields_ = shownFields(); }

// Starts from a copy of fields_ because the model has no edit and would otherwise be lost. The
// other 16 entries come from the edits, an emptied edit giving an empty entry.
PassportFields PassportPanel::shownFields() const {
  PassportFields shown = fields_;
  for (PassportField field : AllPassportFields()) shown[EntryOf(field)] = edit(field)->text().toStdString();
  return shown;
}

// The order matters: proposeName builds the name from the edits and the damage flag, so it comes
// last. The date is set by hand because showPassport leaves it out.
void PassportPanel::restoreReading(const PassportFields& fields, bool damaged) {
  fields_ = fields;
  if (std::optional<DeviceModel> model = ModelFromDesignation(fields_[0])) highlightModel(*model);
  showPassport(EmptyFields::kMarkedToFill);
  QLineEdit* date = edit(PassportField::kReadingDate);
  date->setText(FromUtf8(fields_[EntryOf(PassportField::kReadingDate)]));
  SetFieldLook(date, FieldLook::kToFill);
  damaged_ = damaged;
  damaged_label_->setVisible(damaged);
  proposeName();
}

// All pictures go back to plain first, so that just one is shown as selected. repaint() draws at
// once, without waiting for the event loop, so the choice is visible before chooseModel reads the
// image.
void PassportPanel::highlightModel(DeviceModel model) {
  drawPlainPictures();
  const int selected = SelectedPictureIndex(model);
  picture(model)->draw(model_images_[static_cast<size_t>(selected)], selected);
  for (DeviceModel each : kAllModels) picture(each)->repaint();
}

void PassportPanel::showField(PassportField field, EmptyFields empty_fields) {
  QLineEdit* shown = edit(field);
  SetEditTextUncut(shown, FromUtf8(fields_[EntryOf(field)]));
  SetFieldLook(shown, FieldLook::kPlain);
  // The look was reset to plain just before, so a field that has been filled loses its earlier
  // mark.
  if (shown->text().isEmpty() && empty_fields == EmptyFields::kMarkedToFill) SetFieldLook(shown, FieldLook::kToFill);
}

void PassportPanel::showPassport(EmptyFields empty_fields) {
  for (PassportField field : kShowOrder) showField(field, empty_fields);
}

// Entries are emptied before loading, so a file that cannot be read shows blank fields and a
// status message, not the passport of the dump selected before. Unlike showPassport, this shows
// the date of reading too, and empty fields are not marked.
void PassportPanel::showDump(const std::string& caption, const std::string& path) {
  SetEditTextUncut(file_name_edit_, FromUtf8(caption));
  fields_ = {};
  if (Result<PassportFields> loaded = LoadPassportForFile(PathFromUtf8(path), Now())) {
    fields_ = *loaded;
  } else {
    emit statusMessage(FromUtf8(loaded.error().message));
  }
  // An unknown model leaves the pictures as they are.
  if (std::optional<DeviceModel> model = ModelFromDesignation(fields_[kModelEntry])) highlightModel(*model);
  for (PassportField field : AllPassportFields()) showField(field, EmptyFields::kPlain);
}

void PassportPanel::showFinishedReading(const FinishedReading& finished, EmptyFields empty_fields) {
  fields_ = finished.fields;
  QLineEdit* date = edit(PassportField::kReadingDate);
  date->setText(FromUtf8(fields_[EntryOf(PassportField::kReadingDate)]));
  if (finished.model) highlightModel(*finished.model);
  showPassport(empty_fields);
  // The date is the reading's own; the engineer checks it.
  SetFieldLook(date, FieldLook::kToFill);
  // The name comes with the finished reading, not from the edits. The damage flag must already be
  // right here, or be set later by markDamaged, which renews an untouched name.
  proposed_name_ = FromUtf8(damaged_ ? DamagedDumpName(finished.proposed_name) : finished.proposed_name);
  showProposedName();
  picture_column_->setFocus();
}

// Sets the entry and its edit together so they agree; the other fields and the proposed name are
// left alone.
void PassportPanel::showReadingDate(const std::string& date) {
  fields_[EntryOf(PassportField::kReadingDate)] = date;
  edit(PassportField::kReadingDate)->setText(FromUtf8(date));
}

// Decodes the stored image again as the chosen model, replacing all the passport edits except the
// date of reading, typed text included.
void PassportPanel::chooseModel(DeviceModel model, const std::filesystem::path& working_copy) {
  highlightModel(model);
  // The date of reading belongs to the reading, not to the model.
  for (std::size_t i = 0; i < EntryOf(PassportField::kReadingDate); ++i) fields_[i].clear();
  // Set after the loop, which clears entry 0, the model, along with the rest.
  fields_[kModelEntry] = std::string(Designation(model));
  Result<DumpImage> image = ReadDumpImage(working_copy);
  if (!image) {
    emit statusMessage(FromUtf8(image.error().message));
    return;
  }
  ApplyEntries(DecodePassport(model, *image, Now()), fields_);
  showPassport(EmptyFields::kMarkedToFill);
  emit passportChanged();
}

// Works on entries 1 to 15 only, which leaves out the model at 0 and the date at 16. They are
// cleared before reading, so nothing of the old passport is left where the other file gives no
// value. A failed read is reported and the empty edits are still marked to fill.
void PassportPanel::takeOverPassport(const std::filesystem::path& path) {
  // The model and the date of reading stay the reading's.
  const std::size_t first = EntryOf(PassportField::kRecorderVersion);
  const std::size_t last = EntryOf(PassportField::kCertificateValidUntil);
  for (std::size_t i = first; i <= last; ++i) fields_[i].clear();
  if (Result<void> read = ReadPassportBlock(path, fields_, static_cast<int>(first), static_cast<int>(last)); !read) {
    emit statusMessage(FromUtf8(read.error().message));
  }
  // What the engineer has typed already stays.
  for (PassportField field : kShowOrder) {
    // Where the edit keeps its text, fields_ may differ from it: with "456" typed and "123" read,
    // fields_ holds "123" until takeFieldsFromEdits brings back "456" before saving.
    if (edit(field)->text().isEmpty()) showField(field, EmptyFields::kMarkedToFill);
  }
  emit passportChanged();
}

// Brings fields_ up to date with the edits, then renews an untouched name, so that typing done
// since the last proposal counts in both. The name returned is the edit's text as it stands, which
// may be empty.
std::string PassportPanel::takeReadingToSave() {
  takeFieldsFromEdits();
  followPassportWithName();
  return file_name_edit_->text().toStdString();
}

// Makes the name follow chooseModel and takeOverPassport, which emit passportChanged once their
// fields are shown. Once per panel is enough, as each further call would add another connection.
void PassportPanel::followEdits() {
  connect(this, &PassportPanel::passportChanged, this, &PassportPanel::followPassportWithName);
}

}  // namespace zorvel
