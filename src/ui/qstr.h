#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// The one place that converts between the core's UTF-16 strings and QString.
// Unit for unit: QString::fromUtf16() would drop a leading U+FEFF as a byte-order mark.
inline QString toQ(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}

inline std::u16string fromQ(const QString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

inline QStringList toQ(const std::vector<std::u16string> &list)
{
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const std::u16string &s : list)
        out << toQ(s);
    return out;
}

inline std::vector<std::u16string> fromQ(const QStringList &list)
{
    std::vector<std::u16string> out;
    out.reserve(std::size_t(list.size()));
    for (const QString &s : list)
        out.push_back(fromQ(s));
    return out;
}
