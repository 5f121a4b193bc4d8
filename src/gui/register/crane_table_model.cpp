/*
 * Holds the crane rows and answers Qt's questions about them by column and role. setRows replaces
 * the rows and builds, in the same order, one folded search text for each, so an index into one
 * list fits the other. What a cell shows, sorts by and is searched by all start from the same row,
 * but part ways where shown text would sort wrongly. The due flag drives the background, the bold
 * months and the tooltip.
 */
#include "gui/register/crane_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <limits>

#include "register/crane_filter.h"

namespace zorvel {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of a cell, shared by display, by the search texts and by the sort key of the plain text
// columns.
QString Shown(const CraneRow& row, int column) {
  const CraneSummary& crane = row.crane;
  switch (column) {
    case CraneTableModel::kCrane:
      return FromUtf8(crane.crane_model);
    case CraneTableModel::kSerial:
      return FromUtf8(crane.serial);
    case CraneTableModel::kRegistration:
      return FromUtf8(crane.registration);
    case CraneTableModel::kOwner:
      return FromUtf8(crane.owner);
    case CraneTableModel::kRecorder:
      return FromUtf8(crane.recorder);
    case CraneTableModel::kLastReading:
      return FromUtf8(ShownReadingDate(crane.last_reading));
    case CraneTableModel::kReadings:
      return QString::number(crane.readings);
    case CraneTableModel::kMonthsSince:
      // No number of months, no text: a blank cell rather than a 0, which would read as a visit
      // this month.
      return row.months_since ? QString::number(*row.months_since) : QString();
    default:
      return {};
  }
}

}  // namespace

CraneTableModel::CraneTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CraneTableModel::setRows(std::vector<CraneRow> rows) {
  // The search texts are rebuilt before the reset ends, because a proxy filters the new rows from
  // then on and reads searchText for them.
  beginResetModel();
  rows_ = std::move(rows);
  search_texts_.clear();
  search_texts_.reserve(rows_.size());
  for (const CraneRow& row : rows_) {
    QString text;
    // Stops at kLastReading, so the two number columns are not searched: a crane is not found by
    // "12" merely for having 12 readings. The date goes in as it is shown, not as it is stored.
    for (int column = kCrane; column <= kLastReading; ++column) text += Shown(row, column) + QChar('\n');
    search_texts_.push_back(SearchFolded(text.toStdString()));
  }
  endResetModel();
}

int CraneTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CraneTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CraneTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CraneRow& shown = row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Shown(shown, index.column());
    case kSortRole:
      switch (index.column()) {
        case kLastReading:
          // The stored date, not the shown one: as "yyyy-mm-dd" its text order is its date order,
          // so "2023-11-30" comes before "2024-02-01".
          return FromUtf8(shown.crane.last_reading);
        case kReadings:
          // A number, since as text "10" would sort before "9".
          return static_cast<qlonglong>(shown.crane.readings);
        // Undated cranes are the longest without a visit.
        case kMonthsSince:
          return shown.months_since ? *shown.months_since : std::numeric_limits<int>::max();
        default:
          return Shown(shown, index.column());
      }
    case Qt::TextAlignmentRole:
      if (index.column() == kReadings || index.column() == kMonthsSince) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      }
      return {};
    case Qt::BackgroundRole:
      // The column is not asked about, so the whole row of a due crane is coloured.
      if (shown.due) return QBrush(QColor(0xff, 0xe4, 0xc4));
      return {};
    case Qt::FontRole:
      if (shown.due && index.column() == kMonthsSince) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::ToolTipRole:
      if (!shown.due) return {};
      return shown.months_since
                 ? QString::fromUtf8("Пора посетить: последнее считывание %1 мес. назад.").arg(*shown.months_since)
                 : QString::fromUtf8("Пора посетить: ни у одного считывания нет даты.");
    default:
      return {};
  }
}

QVariant CraneTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The titles stand in the order of Column; a column added or moved there needs its title at the
  // same place here.
  static const char* const kTitles[kColumns] = {
      "Кран", "Зав. №", "Рег. №", "Владелец", "Регистратор", "Последнее считывание", "Считываний", "Месяцев назад"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kTitles[section]) : QVariant();
}

}  // namespace zorvel
