/*
 * Converts between a file's bytes and a list of lines plus the TextFormat (encoding and line
 * break) they were read with, so that a save can reproduce that format. decodeText picks the
 * encoding from a byte-order mark, from UTF-8 validity or from CP932, then splits the text into
 * lines. encodeText joins the lines and may switch the format to UTF-8 with BOM when the chosen
 * encoding would not read back the same. readTextFile and writeTextFile wrap these around QFile
 * and QSaveFile, and writeTextFile also checks g_writeLimit, which only setTextFileWriteLimit
 * sets.
 */
#include "ui/textfile.h"

#include "ui/qstr.h"

#include "base/codepage.h"
#include "base/unicode.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Negative means no limit; writeTextFile compares the encoded size against it.
qint64 g_writeLimit = -1;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

const base::CodePage &cp932()
{
    // A function-local static, built on first use and then shared by decoding and encoding.
    static const base::CodePage page(932);
    return page;
}

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QByteArray toBytes(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

bool ascii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Example: "a\r\nb\nc" gives a, b, c with lineBreak CR LF; "a\n" gives only a. When the text has
// no break, lineBreak is left untouched, so the caller's default stays.
QStringList splitLines(const QString &text, QString *lineBreak)
{
    QStringList lines;
    qsizetype start = 0;
    bool foundBreak = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR followed by LF is one break, while a lone CR or LF is a break each, so "a\r\rb"
        // yields a, an empty line and b.
        const bool crlf = c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n';
        if (!foundBreak) {
            *lineBreak = crlf ? QStringLiteral("\r\n") : QString(c);
            foundBreak = true;
        }
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

}  // namespace

TextFileContent decodeText(const QByteArray &bytes)
{
    TextFileContent content;
    const std::string_view b = view(bytes);
    std::u16string text;
    // Our code strips the one byte-order mark; a U+FEFF after it is text.
    if (b.starts_with(kUtf8Bom)) {
        content.format.encoding = TextEncoding::Utf8Bom;
        text = base::fromUtf8(b.substr(3));
    } else if (b.starts_with("\xFF\xFE")) {
        content.format.encoding = TextEncoding::Utf16LE;
        text = base::fromUtf16(b.substr(2), false);
    } else if (b.starts_with("\xFE\xFF")) {
        content.format.encoding = TextEncoding::Utf16BE;
        text = base::fromUtf16(b.substr(2), true);
    } else if (base::isUtf8(b)) {
        content.format.encoding = TextEncoding::Utf8;
        text = base::fromUtf8(b);
    } else {
        bool clean = false;
        text = cp932().decode(b, &clean);
        // Neither UTF-8 nor CP932 (binary junk): the undecodable bytes are
        // U+FFFD already, so the file is written back as UTF-8 with BOM
        // holding exactly the text that was shown.
        content.format.encoding = clean ? TextEncoding::Cp932 : TextEncoding::Utf8Bom;
    }
    content.lines = splitLines(toQ(text), &content.format.lineBreak);
    return content;
}

QByteArray encodeText(const QStringList &lines, TextFormat &format)
{
    QString joined;
    for (const QString &line : lines) {
        joined += line;
        joined += format.lineBreak;
    }
    const std::u16string text = fromQ(joined);
    switch (format.encoding) {
    case TextEncoding::Cp932: {
        // Written so that it reads back as CP932: bytes that would pass as
        // UTF-8 (short texts, Ⅰ written at its NEC code) go as UTF-8 with BOM.
        if (const auto bytes = cp932().encode(text); bytes && (ascii(*bytes) || !base::isUtf8(*bytes)))
            return toBytes(*bytes);
        format.encoding = TextEncoding::Utf8Bom;
        break;
    }
    case TextEncoding::Utf8:
        // A leading U+FEFF would read back as a byte-order mark.
        if (!text.starts_with(u'\uFEFF'))
            return toBytes(base::toUtf8(text));
        format.encoding = TextEncoding::Utf8Bom;
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = format.encoding == TextEncoding::Utf16LE;
        return toBytes(std::string(le ? "\xFF\xFE" : "\xFE\xFF") + base::toUtf16(text, !le));
    }
    case TextEncoding::Utf8Bom: break;
    }
    // Reached for Utf8Bom and for both fallbacks above, which have already set format to Utf8Bom.
    return toBytes(std::string(kUtf8Bom) + base::toUtf8(text));
}

std::optional<TextFileContent> readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeText(file.readAll());
}

void writeTextFile(const QString &path, const QStringList &lines, TextFormat &format)
{
    // Works on a copy, so the caller's format changes only after commit succeeds and stays as it
    // was when a write throws.
    TextFormat newFormat = format;
    const QByteArray bytes = encodeText(lines, newFormat);
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        // Discards the temporary file before throwing, so the target keeps its old content.
        file.cancelWriting();
        throw std::runtime_error(QStringLiteral("ファイルに書き込めません: %1\n%2").arg(path, reason).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    QByteArrayView data(bytes);
    // Writes only the first g_writeLimit bytes and then fails, as a full disk would; a limit of 0
    // writes nothing.
    if (g_writeLimit >= 0 && data.size() > g_writeLimit) {
        file.write(data.first(g_writeLimit).toByteArray());
        fail(QStringLiteral("No space left on device"));
    }
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
    format = newFormat;
}

void setTextFileWriteLimit(qint64 bytes)
{
    g_writeLimit = bytes;
}
