#pragma once
// How a passport edit looks: plain (no bevel, white), or marked as a field
// still to be filled in (flat bevel, cream). Texts set from a dump are never
// cut to the edit's typing limit.
#include <QColor>
#include <QLineEdit>

namespace zorvel {

inline const QColor clCream(255, 251, 240);

enum class BevelKind { bkNone, bkFlat };

void SetEditLook(QLineEdit* edit, BevelKind bevel);
BevelKind EditBevel(const QLineEdit* edit);
QColor EditColor(const QLineEdit* edit);

// The typing limit applies to what the user types; a longer text read from a
// file is shown whole, so that saving it back loses nothing.
void SetEditTextUncut(QLineEdit* edit, const QString& text);

}  // namespace zorvel
