/*
 * Checks the text-file layer, the ini layer, the settings layer and the file-location layer. The
 * text-file layer decodes bytes into lines plus a format (encoding and line break) and writes them
 * back byte for byte, falling back to UTF-8 with BOM when CP932 cannot carry the text. The ini
 * layer holds lines and reads and writes keys in place. The settings layer maps each Settings
 * member to one key in one section. The file-location layer chooses where files are read and
 * written. The settingsFields table lets data-driven rows name a Settings member by its key, and
 * every test shares one temporary directory, m_dir.
 */
#include "app/appfiles.h"
#include "ui/picklist.h"
#include "ui/textfile.h"
#include "app/inidocument.h"
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Returns an empty array when the file cannot be opened, so a comparison with expected bytes fails
// instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure QVERIFY returns only from this helper, so the calling test carries on and fails at
// its own later checks.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// "タグ:C:\dir ①髙" and a second line, in CP932 (0x5C is a backslash).
const QByteArray kCp932 = QByteArray("\x83\x5E\x83\x4F:C:\x5C"
                                     "dir \x87\x40\xFB\xFC\r\nNAME:\x8B\x40\x8A\xED\r\n");

// One member of Settings, reached by its key's name.
struct SettingsField {
    QString key;
    std::function<QVariant(const Settings &)> get;
    std::function<void(Settings &, const QVariant &)> set;
};

// Builds the getter and setter from a pointer to member. For example, field("Left",
// &Settings::Left) reads s.Left into a QVariant and writes v.value<int>() back, so a row's
// QVariant must convert to the member's type.
template <class T>
SettingsField field(const char *key, T Settings::*member)
{
    return {QString::fromLatin1(key), [member](const Settings &s) { return QVariant::fromValue(s.*member); },
            [member](Settings &s, const QVariant &v) { s.*member = v.value<T>(); }};
}

// Built once and kept. Every member listed here is compared in settingsKeyReads, so a member
// missing from this table goes unchecked there.
const std::vector<SettingsField> &settingsFields()
{
    static const std::vector<SettingsField> fields = {
        field("Left", &Settings::Left),         field("Top", &Settings::Top),
        field("ProgID", &Settings::ProgID),     field("Sort", &Settings::Sort),
        field("AttTag", &Settings::AttTag),     field("AttTagIndex2", &Settings::AttTagIndex2),
        field("Cursor", &Settings::Cursor),     field("AttTagIndex1", &Settings::AttTagIndex1),
        field("Sentou", &Settings::Sentou),     field("UpperCase", &Settings::UpperCase),
        field("Enter", &Settings::Enter),       field("ZoomCenter", &Settings::ZoomCenter),
        field("AttEnter", &Settings::AttEnter), field("AttEnterDown", &Settings::AttEnterDown),
    };
    return fields;
}

// Exact, case-sensitive match on the key. An unknown key stops the whole run through qFatal, so a
// misspelt row cannot pass quietly.
const SettingsField &settingsField(const QString &key)
{
    for (const SettingsField &f : settingsFields())
        if (f.key == key)
            return f;
    qFatal("no settings field %s", qPrintable(key));
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void roundTripByteForByte_data();
    void roundTripByteForByte();
    void unencodableCharacterFallsBackToUtf8Bom();
    void writtenCp932ReadsBackAsWritten_data();
    void writtenCp932ReadsBackAsWritten();
    void newFileIsUtf8BomWithCrLf();
    void interruptedWriteKeepsOldFile();
    void badInputGivesSensibleLines();

    void iniReadRules();
    void iniWritesInPlaceAndInOrder();
    void settingsRoundTrip();
    void settingsKeyReads_data();
    void settingsKeyReads();
    void settingsKeyWrites_data();
    void settingsKeyWrites();
    void pickIndexRule();
    void userDirectoryFallback();

private:
    // One temporary directory shared by every test. Each test uses its own file name, except that
    // the rows of roundTripByteForByte rewrite the same round.txt.
    QTemporaryDir m_dir;
};

void FilesTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QStringList>("lines");
    // Shorthands for the two UTF-8 formats used by most rows.
    const int u8 = int(TextEncoding::Utf8), bom = int(TextEncoding::Utf8Bom);
    QTest::newRow("cp932") << kCp932 << int(TextEncoding::Cp932) << "\r\n"
                           << QStringList{QStringLiteral("タグ:C:\\dir ①髙"), QStringLiteral("NAME:機器")};
    // Control bytes such as 0x1A are kept as characters, not taken as an end of text. A lone "\n"
    // is reported as the line break.
    QTest::newRow("cp932 control bytes as Windows reads them")
        << QByteArray("\x83\x5E\x1A\x1C\x7F\n") << int(TextEncoding::Cp932) << "\n"
        << QStringList{QStringLiteral("タ\x1A\x1C\x7F")};
    QTest::newRow("utf8") << QByteArray("a\nb\n") << u8 << "\n" << QStringList{"a", "b"};
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF\xE6\xA9\x9F\r\n") << bom << "\r\n" << QStringList{"機"};
    QTest::newRow("utf16le") << QByteArray("\xFF\xFE"
                                           "a\0\r\0\n\0",
                                           8)
                             << int(TextEncoding::Utf16LE) << "\r\n"
                             << QStringList{"a"};
    // Big-endian input with only a carriage return as its break.
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\0a\0\r", 6) << int(TextEncoding::Utf16BE) << "\r"
                             << QStringList{"a"};
    QTest::newRow("cr only") << QByteArray("a\rb") << u8 << "\r" << QStringList{"a", "b"};
    // The format records the first break found ("\n"), yet every kind of break still splits lines,
    // giving four lines.
    QTest::newRow("mixed: first break wins") << QByteArray("a\nb\r\nc\rd") << u8 << "\n"
                                             << QStringList{"a", "b", "c", "d"};
    // A trailing break ends the last line without adding an empty one, but an empty line between
    // two breaks is kept.
    QTest::newRow("final empty line dropped, inner kept") << QByteArray("a\r\n\r\n") << u8 << "\r\n"
                                                          << QStringList{"a", ""};
    // Empty input yields no lines and the defaults: UTF-8 without BOM and "\r\n".
    QTest::newRow("empty") << QByteArray() << u8 << "\r\n" << QStringList{};
    // A lead byte cut off at the end is not silently dropped (fuzzer).
    QTest::newRow("cp932 cut off") << QByteArray("\xC9\xA1\x83") << bom << "\r\n"
                                   << QStringList{QStringLiteral("ﾉ｡\uFFFD")};
}

void FilesTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, lineBreak);
    QFETCH(QStringList, lines);
    // decodeText works from the bytes alone, detecting the encoding and the line break with no
    // hint from the caller.
    const TextFileContent c = decodeText(bytes);
    QCOMPARE(int(c.format.encoding), encoding);
    QCOMPARE(c.format.lineBreak, lineBreak);
    QCOMPARE(c.lines, lines);
}

// Inputs that must be rewritten unchanged, including repeated byte-order marks. Only the leading
// mark can be the format's marker, so any later ones must survive as text for the bytes to match.
void FilesTest::roundTripByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cp932") << kCp932;
    QTest::newRow("utf8 bom lf") << QByteArray("\xEF\xBB\xBF\xE6\xA9\x9F\n"
                                               "x\n");
    QTest::newRow("utf16le") << QByteArray("\xFF\xFE\x5F\x6A\r\0\n\0", 8);
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\x6A\x5F\0\n", 6);
    QTest::newRow("utf8 cr") << QByteArray("a\rb\r");
    QTest::newRow("bom then U+FEFF (fuzzer)") << QByteArray("\xFF\xFE\xFF\xFE\xFF\xFE\r\0\n\0", 10);
    QTest::newRow("utf8 bom twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                  "a\r\n");
    QTest::newRow("cp932 control bytes") << QByteArray("\x83\x5E\x1A\x1C\x7F\r\n");
}

void FilesTest::roundTripByteForByte()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("round.txt"));
    writeAll(path, bytes);
    // readTextFile returns something testable for emptiness; it is checked before use.
    auto content = readTextFile(path);
    QVERIFY(content);
    const TextFormat before = content->format;
    // writeTextFile may change the format it is given, as the fallback test shows. Comparing it
    // with before proves none of these inputs needed a fallback.
    writeTextFile(path, content->lines, content->format);
    QCOMPARE(content->format, before);
    QCOMPARE(readAll(path), bytes);
}

// Each row gives CP932 bytes and the encoding encodeText must choose. Bytes that would be written
// back as different bytes, and then detected as other text, force UTF-8 with BOM. Kana and kanji
// stay CP932.
void FilesTest::writtenCp932ReadsBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("written");
    // "ﾎⅠ": Ⅰ goes back at its NEC code, CE 87 54, which is UTF-8 "·T" (fuzzer).
    QTest::newRow("IBM code written at the NEC one") << QByteArray("\xCE\xFA\x4A") << int(TextEncoding::Utf8Bom);
    QTest::newRow("half-width kana stays CP932") << QByteArray("\xB1\xB2") << int(TextEncoding::Cp932);
    QTest::newRow("kanji stays CP932") << kCp932 << int(TextEncoding::Cp932);
}

void FilesTest::writtenCp932ReadsBackAsWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, written);
    const TextFileContent c = decodeText(bytes);
    QCOMPARE(c.format.encoding, TextEncoding::Cp932);
    TextFormat format = c.format;
    // encodeText updates format to the encoding it actually used. That updated format is what the
    // decoded result must match below.
    const QByteArray out = encodeText(c.lines, format);
    QCOMPARE(int(format.encoding), written);
    const TextFileContent back = decodeText(out);
    QCOMPARE(back.lines, c.lines);
    QCOMPARE(back.format, format);
}

void FilesTest::unencodableCharacterFallsBackToUtf8Bom()
{
    const QString path = m_dir.filePath(QStringLiteral("fallback.txt"));
    writeAll(path, kCp932);
    auto content = readTextFile(path);
    QVERIFY(content);
    // The appended line holds characters CP932 lacks, so the write must switch the format to UTF-8
    // with BOM rather than substitute them.
    content->lines.append(QStringLiteral("EMOJI:😀 €"));
    writeTextFile(path, content->lines, content->format);
    QCOMPARE(content->format.encoding, TextEncoding::Utf8Bom);
    QVERIFY(readAll(path).startsWith("\xEF\xBB\xBF"));
    const auto again = readTextFile(path);
    QCOMPARE(again->lines, content->lines);  // nothing replaced by "?"
    // The line break read from the original file survives the encoding change.
    QCOMPARE(again->format.lineBreak, QStringLiteral("\r\n"));
}

void FilesTest::newFileIsUtf8BomWithCrLf()
{
    const QString path = m_dir.filePath(QStringLiteral("new.txt"));
    // A default TextFormat stands for a new file: UTF-8 with BOM, and every line, the last
    // included, ends in "\r\n".
    TextFormat format;
    writeTextFile(path, {QStringLiteral("A"), QStringLiteral("機")}, format);
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF"
                                       "A\r\n\xE6\xA9\x9F\r\n"));
}

void FilesTest::interruptedWriteKeepsOldFile()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.txt"));
    writeAll(path, "old\r\n");
    TextFormat format;
    // With a limit of 3 the longer content cannot be written in full, so writeTextFile must throw
    // a runtime_error whose message names the path.
    setTextFileWriteLimit(3);
    bool threw = false;
    try {
        writeTextFile(path, {QStringLiteral("new content")}, format);
    } catch (const std::runtime_error &e) {
        threw = true;
        QVERIFY(QString::fromUtf8(e.what()).contains(path));
    }
    // The limit is reset before the checks, so a failing QVERIFY cannot leave it active for later
    // tests.
    setTextFileWriteLimit(-1);
    QVERIFY(threw);
    QCOMPARE(readAll(path), QByteArray("old\r\n"));
    // No temporary file is left behind.
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("keep.txt*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("keep.txt")});

    // A directory that does not exist: reported, not silently dropped.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             writeTextFile(m_dir.filePath(QStringLiteral("no/such/dir.txt")), {}, format));
}

void FilesTest::badInputGivesSensibleLines()
{
    // Binary junk: neither UTF-8 nor CP932; it is written back as UTF-8
    // with BOM holding the text that was read.
    QByteArray junk(4096, '\0');
    // A fixed seed makes the junk the same on every run.
    QRandomGenerator rng(42);
    for (char &c : junk)
        c = char(rng.bounded(256));
    junk[0] = char(0x81);  // no BOM, not UTF-8
    junk[1] = char(0xFF);
    // Undecodable input is reported as UTF-8 with BOM, the format it will be written in. The text
    // that was read must survive that rewrite.
    TextFileContent c = decodeText(junk);
    QCOMPARE(c.format.encoding, TextEncoding::Utf8Bom);
    TextFormat f = c.format;
    const QByteArray out = encodeText(c.lines, f);
    QCOMPARE(decodeText(out).lines, c.lines);

    // Found by fuzzing: an invalid CP932 pair must not come back as
    // different text after a rewrite.
    const QByteArray pair("\x13\0$\0\x9F\0\x07", 7);
    c = decodeText(pair);
    f = c.format;
    QCOMPARE(decodeText(encodeText(c.lines, f)).lines, c.lines);

    // A 1 MB line without a final break.
    const QByteArray big(1 << 20, 'x');
    // 1 << 20 is 1048576 'x' bytes with no break, which must stay one line of that length.
    c = decodeText(big);
    QCOMPARE(c.lines.size(), 1);
    QCOMPARE(c.lines[0].size(), 1 << 20);
}

void FilesTest::iniReadRules()
{
    // Covers comment lines, lines without "=", an empty key, quoted values, out-of-range numbers,
    // a header without "]", and a section repeated in another case.
    const IniDocument ini({
        QStringLiteral("; comment=1"),
        QStringLiteral("[TalvoEdit]"),
        QStringLiteral("  Left  =  12  "),
        QStringLiteral("Top=abc"),
        QStringLiteral("Sort=2"),
        QStringLiteral("junk line without equals"),
        QStringLiteral("=orphan"),
        QStringLiteral("sort=0"),
        QStringLiteral("AttTag=\"NAME:x\""),
        QStringLiteral("Big=99999999999"),
        QStringLiteral("[target"),
        QStringLiteral("ProgID=First"),
        QStringLiteral("[TALVOEDIT]"),
        QStringLiteral("Cursor=0"),
        QStringLiteral("Left=99"),
    });
    // Values beyond int range and non-integers give the caller's default. For duplicates the first
    // occurrence wins: Left stays 12, not the repeated section's 99. Cursor, found only in the
    // repeated "[TALVOEDIT]", is still read, so section names match in any case.
    QCOMPARE(ini.intValue("TalvoEdit", "Left", -1), 12);        // blanks around "=" ignored
    QCOMPARE(ini.intValue("TalvoEdit", "Top", -1), -1);         // not an integer: default
    QCOMPARE(ini.intValue("TalvoEdit", "Big", -1), -1);         // out of range: default
    QCOMPARE(ini.boolValue("TalvoEdit", "Sort", false), true);  // first of a duplicate key, non-zero
    QCOMPARE(ini.stringValue("TalvoEdit", "AttTag"), QStringLiteral("NAME:x"));
    // "[target" without its "]" still opens a section, matched here as "Target".
    QCOMPARE(ini.stringValue("Target", "ProgID"), QStringLiteral("First"));  // header without "]"
    QCOMPARE(ini.boolValue("TalvoEdit", "Cursor", true), false);             // from the repeated section
    QVERIFY(!ini.value("TalvoEdit", "Missing"));
    QVERIFY(!ini.value("Nowhere", "Left"));
}

void FilesTest::iniWritesInPlaceAndInOrder()
{
    // A new file: the order of the writes, each key at the end of its section.
    IniDocument fresh;
    Settings s;
    s.Left = 10;
    s.Top = -20;
    writeSettings(fresh, s);
    // Defaults written by writeSettings: booleans as 1 or 0, an empty AttTag, and ProgID alone
    // under Target.
    const QStringList expected = {"[TalvoEdit]", "Left=10",        "Top=-20",  "Sort=1",
                                  "AttTag=",     "AttTagIndex2=0", "Cursor=1", "AttTagIndex1=0",
                                  "Sentou=0",    "UpperCase=1",    "Enter=1",  "ZoomCenter=0",
                                  "AttEnter=1",  "AttEnterDown=1", "[Target]", "ProgID=BricscadApp.AcadApplication"};
    QCOMPARE(fresh.lines(), expected);

    // An existing file keeps its other lines; values change where they stand.
    IniDocument old({"; mine", "[Other]", "x=1", "[TalvoEdit]", "top = 5", "Extra=keep", "", "[Target]"});
    writeSettings(old, s);
    QCOMPARE(old.lines().mid(0, 6), (QStringList{"; mine", "[Other]", "x=1", "[TalvoEdit]", "Top=-20", "Extra=keep"}));
    QCOMPARE(old.lines().at(6), QStringLiteral("Left=10"));
    QVERIFY(old.lines().contains(QStringLiteral("ProgID=BricscadApp.AcadApplication")));
    QCOMPARE(old.lines().indexOf("ProgID=BricscadApp.AcadApplication"), old.lines().indexOf("[Target]") + 1);

    // Saved as it was read: a CP932 settings file stays CP932.
    const QString path = m_dir.filePath(QStringLiteral("s.ini"));
    writeAll(path, QByteArray("[TalvoEdit]\r\nAttTag=\x83\x5E\x83\x4F\r\n"));
    // load remembers the detected CP932, and save writes the changed value back in CP932 with the
    // file's "\r\n".
    IniDocument loaded = IniDocument::load(path);
    QCOMPARE(loaded.stringValue("TalvoEdit", "AttTag"), QStringLiteral("タグ"));
    loaded.setValue("TalvoEdit", "AttTag", QStringLiteral("機器"));
    loaded.save(path);
    QCOMPARE(readAll(path), QByteArray("[TalvoEdit]\r\nAttTag=\x8B\x40\x8A\xED\r\n"));
}

void FilesTest::settingsRoundTrip()
{
    Settings s;
    s.Left = -3000;
    s.Top = 7;
    s.ProgID = QStringLiteral("ZWCAD.Application");
    s.Sort = false;
    s.AttTag = QStringLiteral("NAME:機器名");
    s.AttTagIndex2 = -1;
    s.Cursor = false;
    s.AttTagIndex1 = 4;
    s.Sentou = true;
    s.UpperCase = false;
    s.Enter = false;
    s.ZoomCenter = true;
    s.AttEnter = false;
    s.AttEnterDown = false;
    IniDocument ini;
    writeSettings(ini, s);
    // Rebuilding from plain lines makes the read rely only on the written text. QPoint(1, 2) would
    // show up as Left and Top if their keys were lost.
    const Settings r = readSettings(IniDocument(ini.lines()), QPoint(1, 2));
    QCOMPARE(r.Left, s.Left);
    QCOMPARE(r.Top, s.Top);
    QCOMPARE(r.ProgID, s.ProgID);
    QCOMPARE(r.AttTag, s.AttTag);
    QCOMPARE(r.AttTagIndex1, 4);
    QCOMPARE(r.AttTagIndex2, -1);
    QCOMPARE((QList<bool>{r.Sort, r.Cursor, r.Sentou, r.UpperCase, r.Enter, r.ZoomCenter, r.AttEnter, r.AttEnterDown}),
             (QList<bool>{false, false, true, false, false, true, false, false}));

    // Nothing stored: the defaults, the centred position.
    const Settings d = readSettings(IniDocument(), QPoint(100, 50));
    QCOMPARE(d.Left, 100);
    QCOMPARE(d.Top, 50);
    QCOMPARE(d.ProgID, QStringLiteral("BricscadApp.AcadApplication"));
    QCOMPARE((QList<bool>{d.Sort, d.Cursor, d.Sentou, d.UpperCase, d.Enter, d.ZoomCenter, d.AttEnter, d.AttEnterDown}),
             (QList<bool>{true, true, false, true, true, false, true, true}));
}

void FilesTest::settingsKeyReads_data()
{
    // Each row holds a settings text, the one key it sets, and the value that member must then
    // hold.
    QTest::addColumn<QString>("file");  // the settings file's text
    QTest::addColumn<QString>("key");   // the one member it may change
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char *name, const char *file, const char *key, const QVariant &value) {
        QTest::newRow(name) << QString::fromUtf8(file) << QString::fromLatin1(key) << value;
    };
    row("Left", "[TalvoEdit]\nLeft=-40", "Left", -40);
    row("Top", "[TalvoEdit]\nTop=9000", "Top", 9000);
    // "1e3" is not an integer, so Top falls back to 50, the y of the centred point.
    row("Top not a number: centred", "[TalvoEdit]\nTop=1e3", "Top", 50);
    row("ProgID", "[Target]\nProgID=ZWCAD.Application", "ProgID", QStringLiteral("ZWCAD.Application"));
    // ProgID is read only from "[Target]", and ZoomCenter only from "[TalvoEdit]". The same key
    // under another section leaves the default.
    row("ProgID in another section", "[TalvoEdit]\nProgID=X", "ProgID", QStringLiteral("BricscadApp.AcadApplication"));
    row("Sort 0", "[TalvoEdit]\nSort=0", "Sort", false);
    row("Sort 2 is true", "[TalvoEdit]\nSort=2", "Sort", true);
    row("Sort not a number", "[TalvoEdit]\nSort=no", "Sort", true);
    row("AttTag", "[TalvoEdit]\nAttTag=NAME:機器名", "AttTag", QStringLiteral("NAME:機器名"));
    row("AttTagIndex2 negative", "[TalvoEdit]\nAttTagIndex2=-1", "AttTagIndex2", -1);
    // 4294967296 is 2^32, beyond int, so AttTagIndex2 keeps its default of 0.
    row("AttTagIndex2 past 32 bits", "[TalvoEdit]\nAttTagIndex2=4294967296", "AttTagIndex2", 0);
    row("Cursor", "[TalvoEdit]\nCursor=0", "Cursor", false);
    row("AttTagIndex1", "[TalvoEdit]\nAttTagIndex1=7", "AttTagIndex1", 7);
    row("Sentou", "[TalvoEdit]\nSentou=1", "Sentou", true);
    row("Sentou -1 is true", "[TalvoEdit]\nSentou=-1", "Sentou", true);
    row("UpperCase", "[TalvoEdit]\nUpperCase=0", "UpperCase", false);
    row("Enter", "[TalvoEdit]\nEnter=0", "Enter", false);
    row("ZoomCenter", "[TalvoEdit]\nZoomCenter=1", "ZoomCenter", true);
    row("ZoomCenter in Target", "[Target]\nZoomCenter=1", "ZoomCenter", false);
    row("AttEnter", "[TalvoEdit]\nAttEnter=0", "AttEnter", false);
    row("AttEnterDown", "[TalvoEdit]\nAttEnterDown=0", "AttEnterDown", false);
    row("key in any case", "[talvoedit]\nattenterdown=0", "AttEnterDown", false);
}

// Each key reaches its own member and no other.
void FilesTest::settingsKeyReads()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QPoint centred(100, 50);
    const Settings defaults = readSettings(IniDocument(), centred);
    // The row's text uses "\n" only, so splitting on it gives the document's lines.
    const Settings read = readSettings(IniDocument(file.split(u'\n')), centred);
    for (const SettingsField &f : settingsFields()) {
        // Every member other than the row's key must keep its default. A key that also changed a
        // second member fails here.
        const QVariant expected = f.key == key ? value : f.get(defaults);
        QCOMPARE(f.get(read), expected);
    }
}

void FilesTest::settingsKeyWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");  // as written, in its section
    QTest::addColumn<QString>("section");
    // The row is named by the expected line. The section defaults to TalvoEdit unless a row gives
    // another.
    const auto row = [](const char *key, const QVariant &value, const char *line, const char *section = "TalvoEdit") {
        QTest::newRow(line) << QString::fromLatin1(key) << value << QString::fromUtf8(line)
                            << QString::fromLatin1(section);
    };
    row("Left", -3000, "Left=-3000");
    row("Top", 0, "Top=0");
    row("ProgID", QStringLiteral("ZWCAD.Application"), "ProgID=ZWCAD.Application", "Target");
    row("Sort", false, "Sort=0");
    row("AttTag", QStringLiteral("SENBAN:線番"), "AttTag=SENBAN:線番");
    row("AttTagIndex2", -1, "AttTagIndex2=-1");
    row("Cursor", false, "Cursor=0");
    row("AttTagIndex1", 12, "AttTagIndex1=12");
    row("Sentou", true, "Sentou=1");
    row("UpperCase", false, "UpperCase=0");
    row("Enter", false, "Enter=0");
    row("ZoomCenter", true, "ZoomCenter=1");
    row("AttEnter", false, "AttEnter=0");
    row("AttEnterDown", false, "AttEnterDown=0");
}

void FilesTest::settingsKeyWrites()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QFETCH(QString, section);
    Settings s;
    // Only one member is changed from a default Settings, so the written line for that key shows
    // the row's value.
    settingsField(key).set(s, value);
    IniDocument ini;
    writeSettings(ini, s);
    const QStringList lines = ini.lines();
    const qsizetype at = lines.indexOf(line);
    // Index 0 is always a header, so a matching line must come after it. On failure the whole
    // output is printed, joined by "|".
    QVERIFY2(at > 0, qPrintable(lines.join(u'|')));
    // Its section is the last header above it.
    qsizetype header = at;
    // Walks up from the line to the nearest header, which names its section.
    while (header > 0 && !lines[header].startsWith(u'['))
        --header;
    QCOMPARE(lines[header], QLatin1Char('[') + section + QLatin1Char(']'));
}

void FilesTest::pickIndexRule()
{
    // pickIndex keeps an index inside 0..count-1 and maps one at or past the end to 0. It maps a
    // negative index, or any index when the list is empty, to -1.
    QCOMPARE(pickIndex(3, 5), 3);
    QCOMPARE(pickIndex(7, 5), 0);  // beyond the list: the first item
    QCOMPARE(pickIndex(5, 5), 0);
    QCOMPARE(pickIndex(-1, 5), -1);  // negative: nothing
    QCOMPARE(pickIndex(0, 0), -1);   // an empty list has nothing selected
    QCOMPARE(pickIndex(-7, 0), -1);
    // Case is ignored and equal items keep their input order, so "A" stays before "a" and "b"
    // before "B". "NAME:y" sorts before "NAME1:x" even though '1' comes before ':' in code points.
    QCOMPARE(sortedPickList({"b", "A", "a", "B"}), (QStringList{"A", "a", "b", "B"}));  // stable, no case
    QCOMPARE(sortedPickList({"NAME1:x", "NAME:y"}), (QStringList{"NAME:y", "NAME1:x"}));
    QCOMPARE(sortedPickList({"線番", "機器", "I/O"}), (QStringList{"I/O", "機器", "線番"}));
}

void FilesTest::userDirectoryFallback()
{
    const QString exeDir = m_dir.filePath(QStringLiteral("exe"));
    const QString userDir = m_dir.filePath(QStringLiteral("user/TalvoEditZ"));
    QDir().mkpath(exeDir);
    // AppFiles derives the ini file name from the program name given.
    const AppFiles files(exeDir, QStringLiteral("TalvoEditZ"), userDir, false);
    QCOMPARE(files.iniFileName(), QStringLiteral("TalvoEditZ.ini"));
    // Nothing of the user's yet: read what lies beside the executable.
    QCOMPARE(files.readPath(kTagListFileName), exeDir + "/" + kTagListFileName);
    // writePath points into the user directory and creates it. Once a file exists there, readPath
    // prefers it to the copy beside the executable.
    const QString target = files.writePath(kTagListFileName);
    QCOMPARE(target, userDir + "/" + kTagListFileName);
    QVERIFY(QDir(userDir).exists());
    writeAll(target, "X:1\r\n");
    QCOMPARE(files.readPath(kTagListFileName), target);

    // inDirectory reads and writes beside the given directory.
    const AppFiles beside = AppFiles::inDirectory(exeDir);
    QCOMPARE(beside.writePath(kTagListFileName), exeDir + "/" + kTagListFileName);
}

// Nothing here needs a GUI application object.
QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
