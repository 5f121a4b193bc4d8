#pragma once
// Where the register is and how often cranes are due: a file on this
// computer (the default one, or another) or a team's PostgreSQL server by its
// connection string, with a test of the connection that runs beside the
// dialog. The password is never typed here: libpq takes it from ~/.pgpass,
// a service file or PGPASSWORD, and a string that holds one is refused.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zorvel {

class Desktop;

class RegisterSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `setting`: "Реестр" as it stands, "" for the default file `default_file`.
  RegisterSettingsDialog(const QString& setting, const QString& default_file, int period_months, Desktop& desktop,
                         QWidget* parent = nullptr);

  // What to store as "Реестр": "" for the default file.
  QString setting() const;
  int periodMonths() const;

  QRadioButton* defaultFileChoice() const { return default_file_; }
  QRadioButton* otherFileChoice() const { return other_file_; }
  QRadioButton* serverChoice() const { return server_; }
  QLineEdit* fileEdit() const { return file_edit_; }
  QLineEdit* serverEdit() const { return server_edit_; }
  QSpinBox* periodBox() const { return period_; }
  QPushButton* testButton() const { return test_button_; }
  QLabel* testResult() const { return test_result_; }
  bool testing() const { return testing_; }

  void accept() override;

 signals:
  // The connection test has said its result.
  void tested();

 private:
  void chooseFile();
  void testConnection();
  void followChoice();
  // The register the dialog names now, as OpenRegister takes it.
  QString target() const;

  Desktop& desktop_;
  const QString default_file_path_;
  QRadioButton* default_file_ = nullptr;
  QRadioButton* other_file_ = nullptr;
  QRadioButton* server_ = nullptr;
  QLineEdit* file_edit_ = nullptr;
  QPushButton* browse_button_ = nullptr;
  QLineEdit* server_edit_ = nullptr;
  QSpinBox* period_ = nullptr;
  QPushButton* test_button_ = nullptr;
  QLabel* test_result_ = nullptr;
  bool testing_ = false;
};

}  // namespace zorvel
