/*
 * Asks for the register's place and the visit period, and can try the place out before it is
 * accepted. The checked radio button decides which field setting() reads; target() puts the
 * default path where that setting is empty, which is what the test opens. The test runs on a
 * detached thread and hands its text back through the application's event loop, so widgets are
 * touched on the window's thread alone. accept() keeps the dialog open, with a message in the
 * test's label, until the choice is usable.
 */
#include "gui/register/register_settings_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <thread>

#include "gui/desktop.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"

namespace zorvel {

RegisterSettingsDialog::RegisterSettingsDialog(const QString& setting, const QString& default_file, int period_months,
                                               Desktop& desktop, QWidget* parent)
    : QDialog(parent), desktop_(desktop), default_file_path_(default_file) {
  setObjectName("Dialog_RegisterSettings");
  setWindowTitle(QString::fromUtf8("Реестр"));
  auto* column = new QVBoxLayout(this);

  // The three radio buttons have the same parent, which is what makes Qt uncheck one when another
  // is checked.
  default_file_ = new QRadioButton(QString::fromUtf8("Файл этого компьютера: %1").arg(default_file), this);
  default_file_->setObjectName("Radio_DefaultFile");
  other_file_ = new QRadioButton(QString::fromUtf8("Другой файл:"), this);
  other_file_->setObjectName("Radio_OtherFile");
  file_edit_ = new QLineEdit(this);
  file_edit_->setObjectName("Edit_RegisterFile");
  browse_button_ = new QPushButton(QString::fromUtf8("Выбрать…"), this);
  server_ = new QRadioButton(QString::fromUtf8("Сервер PostgreSQL (строка подключения):"), this);
  server_->setObjectName("Radio_Server");
  server_edit_ = new QLineEdit(this);
  server_edit_->setObjectName("Edit_RegisterServer");
  server_edit_->setPlaceholderText("postgresql://пользователь@сервер/база?sslmode=verify-full");
  auto* password_note = new QLabel(
      QString::fromUtf8("Пароль ZORVEL не хранит: libpq берет его из файла ~/.pgpass, файла служб или переменной "
                        "PGPASSWORD. Строка с паролем не принимается."),
      this);
  password_note->setWordWrap(true);

  column->addWidget(default_file_);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(other_file_);
  file_row->addWidget(file_edit_, 1);
  file_row->addWidget(browse_button_);
  column->addLayout(file_row);
  column->addWidget(server_);
  column->addWidget(server_edit_);
  column->addWidget(password_note);

  auto* test_row = new QHBoxLayout;
  test_button_ = new QPushButton(QString::fromUtf8("Проверить подключение"), this);
  test_button_->setObjectName("Button_TestRegister");
  test_row->addWidget(test_button_);
  test_row->addStretch(1);
  column->addLayout(test_row);
  test_result_ = new QLabel(this);
  test_result_->setObjectName("Label_TestResult");
  test_result_->setWordWrap(true);
  test_result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(test_result_);

  auto* form = new QFormLayout;
  period_ = new QSpinBox(this);
  period_->setObjectName("SpinBox_VisitPeriod");
  // Set before the value, which the box fits into the range: a period of 0 shows as 1, one of 500
  // as 120.
  period_->setRange(1, 120);
  period_->setValue(period_months);
  period_->setSuffix(QString::fromUtf8(" мес."));
  form->addRow(QString::fromUtf8("Пора посетить кран через:"), period_);
  column->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &RegisterSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &RegisterSettingsDialog::reject);
  connect(browse_button_, &QPushButton::clicked, this, &RegisterSettingsDialog::chooseFile);
  connect(test_button_, &QPushButton::clicked, this, &RegisterSettingsDialog::testConnection);
  for (QRadioButton* choice : {default_file_, other_file_, server_}) {
    // Going from one choice to another toggles two buttons and calls followChoice twice; that does
    // no harm, as it reads the state afresh each time.
    connect(choice, &QRadioButton::toggled, this, &RegisterSettingsDialog::followChoice);
  }

  if (setting.isEmpty()) {
    // The stored setting picks the button: empty is the default file, a connection string is the
    // server, and anything else is taken as a file path.
    default_file_->setChecked(true);
  } else if (IsConnectionString(setting.toStdString())) {
    server_->setChecked(true);
    server_edit_->setText(setting);
  } else {
    other_file_->setChecked(true);
    file_edit_->setText(setting);
  }
  followChoice();
}

// Fields of the choices not taken are disabled but keep their text, so going back to one finds it
// as it was. A test result shown for the earlier choice is cleared.
void RegisterSettingsDialog::followChoice() {
  file_edit_->setEnabled(other_file_->isChecked());
  browse_button_->setEnabled(other_file_->isChecked());
  server_edit_->setEnabled(server_->isChecked());
  test_result_->clear();
}

QString RegisterSettingsDialog::setting() const {
  // Trimmed, so a field with nothing but spaces counts as empty and accept() refuses it.
  if (server_->isChecked()) return server_edit_->text().trimmed();
  if (other_file_->isChecked()) return file_edit_->text().trimmed();
  return QString();
}

QString RegisterSettingsDialog::target() const {
  const QString chosen = setting();
  return chosen.isEmpty() ? default_file_path_ : chosen;
}

int RegisterSettingsDialog::periodMonths() const { return period_->value(); }

void RegisterSettingsDialog::chooseFile() {
  const QString chosen = desktop_.chooseSaveFile(
      this, QString::fromUtf8("Файл реестра"), file_edit_->text().isEmpty() ? default_file_path_ : file_edit_->text());
  // An empty answer means no file was chosen, and the field keeps what it had.
  if (!chosen.isEmpty()) file_edit_->setText(chosen);
}

// Each check that fails returns before QDialog::accept, which leaves the dialog open. The order
// matters for the message: an empty field is reported as such, not as a malformed connection
// string.
void RegisterSettingsDialog::accept() {
  // The default file is left out because its setting is empty by design.
  if ((other_file_->isChecked() || server_->isChecked()) && setting().isEmpty()) {
    test_result_->setText(other_file_->isChecked() ? QString::fromUtf8("Укажите файл реестра.")
                                                   : QString::fromUtf8("Укажите строку подключения к серверу."));
    return;
  }
  if (server_->isChecked()) {
    if (!IsConnectionString(setting().toStdString())) {
      test_result_->setText(
          QString::fromUtf8("Это не строка подключения PostgreSQL: она начинается с "
                            "postgresql:// или с пар вида host=… dbname=…"));
      return;
    }
    // A password would end up in the settings file in clear.
    if (Result<void> checked = CheckConnectionString(setting().toStdString()); !checked) {
      test_result_->setText(QString::fromStdString(checked.error().message));
      return;
    }
  }
  QDialog::accept();
}

void RegisterSettingsDialog::testConnection() {
  // One test at a time; the flag is set and cleared on the window's thread, so it needs no lock.
  if (testing_) return;
  // Read from the widgets before the thread starts, which gets a copy: edits made during the test
  // do not change what is tested.
  const std::string place = target().toStdString();
  testing_ = true;
  test_button_->setEnabled(false);
  test_result_->setText(QString::fromUtf8("Подключение…"));
  // Beside the dialog, and let go: a server that does not answer keeps that
  // thread, not the window nor its closing. The answer goes to the dialog
  // only while it is still there.
  QPointer<RegisterSettingsDialog> dialog(this);
  std::thread([dialog, place] {
    QString text;
    // kExisting keeps a mere test from creating a register file that is missing.
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(place, RegisterAccess::kExisting);
    if (!opened) {
      text = QString::fromUtf8("Не подключено: %1").arg(QString::fromStdString(opened.error().message));
    } else if (Result<std::vector<CraneSummary>> cranes = (*opened)->Cranes(); !cranes) {
      text = QString::fromUtf8("Подключено, но реестр не прочитан: %1")
                 .arg(QString::fromStdString(cranes.error().message));
    } else {
      text = QString::fromUtf8("Подключено: кранов в реестре %1.").arg(cranes->size());
    }
    // Queued on the application object, which does not depend on the dialog being alive. The
    // pointer is checked and used on the thread where the dialog is destroyed, so it cannot vanish
    // between the two.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [dialog, text] {
          if (!dialog) return;
          dialog->testing_ = false;
          dialog->test_button_->setEnabled(true);
          dialog->test_result_->setText(text);
          // Sent last, so a listener finds testing() false and the result already in the label.
          emit dialog->tested();
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace zorvel
