#pragma once
// The decimal separator of the user's language settings (LC_NUMERIC), which
// the number texts of reports and logs use unless a command is told another.

namespace zorvel::cli {

// '.' when the settings name none or one longer than a character.
char LocaleDecimalSeparator();

}  // namespace zorvel::cli
