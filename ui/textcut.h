#pragma once

#include <QString>
#include <algorithm>

// The start of a text that fits in room UTF-16 code units, cut before a
// surrogate pair rather than through it: half a character would not read as
// any character. What the text boxes keep of a paste that does not fit.
inline QString cutToFit(const QString &text, qsizetype room)
{
    qsizetype kept = std::clamp<qsizetype>(room, 0, text.size());
    if (kept > 0 && kept < text.size() && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept);
}
