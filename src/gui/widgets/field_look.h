#pragma once
// How a passport edit looks: plain (white), or marked as a field still to be
// filled in (cream). Texts set from a dump are never cut to the edit's typing
// limit.
#include <QColor>
#include <QLineEdit>

namespace zorvel {

// The cream of a field still to be filled in.
inline const QColor kFieldToFillColour(255, 251, 240);

enum class FieldLook { kPlain, kToFill };

void SetFieldLook(QLineEdit* edit, FieldLook look);
// The background the edit shows, whatever its state.
QColor FieldColour(const QLineEdit* edit);

// The typing limit applies to what the user types; a longer text read from a
// file is shown whole, so that saving it back loses nothing.
void SetEditTextUncut(QLineEdit* edit, const QString& text);

}  // namespace zorvel
