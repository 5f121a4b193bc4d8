/*
 * Turns one crane's history into table cells: four fixed columns, then one for each counter name
 * of the history. setHistory replaces the whole history at once, and rowCount, columnCount, data
 * and headerData all answer from that copy. Cells are made anew on each request by the column and
 * role asked for, so nothing else has to be kept in step with the history.
 */
#include "gui/register/crane_readings_model.h"

#include <QStringList>
#include <algorithm>
#include <filesystem>

#include "base/utf8_path.h"

namespace zorvel {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Blank when model and serial are both empty; with just one of them the sign "№" still stands, so
// an empty serial gives the model followed by " №".
QString RecorderOf(const RegisterEntry& entry) {
  if (entry.model().empty() && entry.recorder_serial().empty()) return {};
  return FromUtf8(entry.model() + " №" + entry.recorder_serial());
}

}  // namespace

// Of sightings with an equal last_seen the first in the list wins, since max_element keeps the
// first largest it meets.
std::string LastSeenPath(const RegisterEntry& entry) {
  const auto latest = std::max_element(entry.sightings.begin(), entry.sightings.end(),
                                       [](const Sighting& a, const Sighting& b) { return a.last_seen < b.last_seen; });
  return latest == entry.sightings.end() ? std::string() : latest->path;
}

CraneReadingsModel::CraneReadingsModel(QObject* parent) : QAbstractTableModel(parent) {}

// A full reset, because another crane may bring other counters and so change the columns as well
// as the rows.
void CraneReadingsModel::setHistory(CraneHistory history) {
  beginResetModel();
  history_ = std::move(history);
  endResetModel();
}

int CraneReadingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(history_.readings.size());
}

// Three counter names give 4 + 3 = 7 columns, since kFirstCounter is both the number of fixed
// columns and the place of the first counter.
int CraneReadingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstCounter + static_cast<int>(history_.counter_names.size());
}

QVariant CraneReadingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const HistoryReading& shown = reading(index.row());
  const RegisterEntry& entry = shown.entry;
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    switch (column) {
      case kReadingDate:
        return entry.reading_date.empty() ? QString::fromUtf8("без даты")
                                          : FromUtf8(ShownReadingDate(entry.reading_date));
      case kRecorder:
        return RecorderOf(entry);
      case kNewRecords:
        // An unknown number is left blank, which keeps it apart from a counted 0.
        return shown.new_records ? QString::number(*shown.new_records) : QString();
      case kFile:
        return QString::fromStdString(PathToUtf8(PathFromUtf8(LastSeenPath(entry)).filename()));
      default: {
        // Column 5 is counter 5 - 4 = 1, the second name. The fixed columns have their own cases
        // above, so the difference is not negative here.
        const std::size_t counter = static_cast<std::size_t>(column - kFirstCounter);
        if (counter >= history_.counter_names.size()) return {};
        // The columns are shared by all the readings shown, so a reading without this counter gets
        // a blank cell.
        const StoredCounter* found = CounterOf(entry, history_.counter_names[counter]);
        return found ? FromUtf8(ShownCounterText(found->value)) : QString();
      }
    }
  }
  if (role == Qt::ToolTipRole) {
    // When the new records were counted, the lines give them by log. With a previous reading but
    // no such count, the next branch gives each changed log's old and new totals instead. Without
    // a previous reading neither applies, and the cell goes on to logs_error below.
    if (column == kNewRecords && shown.previous && shown.records_counted) {
      QStringList lines;
      for (const LogRecordsAdded& log : shown.records_added) {
        lines << QString::fromUtf8("%1: новых записей %2").arg(FromUtf8(log.title)).arg(log.records);
      }
      return lines.isEmpty() ? QString::fromUtf8("Новых записей в журналах нет.") : lines.join('\n');
    }
    if (column == kNewRecords && shown.previous) {
      QStringList lines;
      for (const LogCountChange& log : shown.log_changes) {
        lines << QString::fromUtf8("%1: было %2, стало %3")
                     .arg(FromUtf8(log.title))
                     .arg(log.old_records)
                     .arg(log.new_records);
      }
      return lines.isEmpty() ? QString::fromUtf8("Число записей журналов не изменилось.") : lines.join('\n');
    }
    if (column == kFile) {
      QStringList paths;
      for (const Sighting& seen : entry.sightings) paths << FromUtf8(seen.path);
      return paths.isEmpty() ? QString::fromUtf8("Дамп есть только в реестре.") : paths.join('\n');
    }
    if (!entry.logs_error.empty()) return FromUtf8(entry.logs_error);
    return {};
  }
  if (role == Qt::TextAlignmentRole && (column == kNewRecords || column >= kFirstCounter)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant CraneReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case kReadingDate:
      return QString::fromUtf8("Дата считывания");
    case kRecorder:
      return QString::fromUtf8("Регистратор");
    case kNewRecords:
      return QString::fromUtf8("Новых записей");
    case kFile:
      return QString::fromUtf8("Файл");
    default: {
      // A negative section wraps round to a huge unsigned number here and fails the size check, so
      // it gets an empty QVariant.
      const std::size_t counter = static_cast<std::size_t>(section - kFirstCounter);
      return counter < history_.counter_names.size() ? FromUtf8(history_.counter_names[counter]) : QVariant();
    }
  }
}

}  // namespace zorvel
