#pragma once

#include <string>

// How much an entry field holds. A number never needs more than a few dozen
// characters, but a field must not change one silently: EntryLimit is far
// above anything typed (entries of this length calculate as any other), and
// low enough that a field stays quick to draw. What goes past it is left
// out, and the user is told which field it was.

inline constexpr int EntryLimit = 50000;

enum class EntryField { H1, H2, W1, W2, Result };

// The message for typing or a paste into a field that went past EntryLimit;
// the first height and weight fields are named in the units of the scale.
std::u16string EntryCutMessage(bool UnitSet, EntryField field);
