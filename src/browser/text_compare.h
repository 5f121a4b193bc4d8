#pragma once
// The file list's text order. Names are compared the way the list always
// compared them: by UTF-16 code unit, with only the Latin letters a-z folded to
// upper case, so Cyrillic keeps its case ("Я" before "а") and punctuation sorts
// by its code (" x" and "-x" before "..").
#include <string_view>

namespace zorvel {

// Negative when a sorts first, positive when b does, 0 for texts the order
// cannot tell apart ("a.rpk" and "A.RPK"). At the first differing code unit the
// result is the signed difference of the two units; when one text is the
// beginning of the other it is the difference of their lengths in code units.
// The texts are UTF-8; a byte that is not part of valid UTF-8 counts as the
// code unit 0xDC00 + byte, so any file name has a stable place.
int CompareListTexts(std::string_view a, std::string_view b);

}  // namespace zorvel
