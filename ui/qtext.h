#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

// The pure code speaks UTF-16 like QString; these only re-wrap the code
// units, in both directions.

inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

inline std::u16string_view u16View(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                               std::size_t(text.size()));
}

// The design's multi-line texts break lines with CR LF; Qt's text boxes break
// them at LF, and a CR would show as a glyph.
inline QString plainTextFromCrLf(std::u16string_view text)
{
    QString plain = toQString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}
