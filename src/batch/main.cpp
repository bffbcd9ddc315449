// talvoedit-batch: the text tools over many DXF drawings at once.
#include "batch/commands.h"
#include "batch/check.h"
#include "batch/inputs.h"
#include "batch/table.h"

#include "dxf/codec.h"
#include "tools/tool_error.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

using batch::EditJob;

// Option text arrives as UTF-8; Selection and the operations take UTF-16.
std::u16string u16(const std::string &s)
{
    return dxf::fromUtf8(s);
}

#ifdef _WIN32
// What the tool changes in its console, put back at exit: the console
// outlives the tool.
UINT savedCodePage = 0;
// stderr's handle, set by setUpOutput and used again by restoreConsole.
HANDLE errConsole = INVALID_HANDLE_VALUE;
// stderr's console mode before escape processing was switched on; restored only when
// errModeChanged is set.
DWORD savedErrMode = 0;
bool errModeChanged = false;
// True when stderr's console follows escape sequences, either already or after setUpOutput enabled
// them; read by stderrIsTerminal.
bool errFollowsEscapes = false;

// Runs from atexit on normal exit. Each setting is put back only if setUpOutput changed it:
// otherwise savedCodePage stays 0 and errModeChanged stays false.
void restoreConsole()
{
    if (savedCodePage != 0)
        SetConsoleOutputCP(savedCodePage);
    if (errModeChanged)
        SetConsoleMode(errConsole, savedErrMode);
}
#endif

// The same bytes on every system: UTF-8, and no CR added before LF (the
// TSV rows carry their own CR LF). A console is told to show UTF-8 and,
// for the progress line's escape sequences, to follow them.
void setUpOutput()
{
#ifdef _WIN32
    // Binary mode stops the C runtime from turning LF into CR LF, which would give the TSV rows a
    // second CR.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const UINT codePage = GetConsoleOutputCP();
    // A code page of 0 means there is no console; the old page is saved only when the switch
    // succeeds.
    if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        savedCodePage = codePage;
    errConsole = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when stderr is a file or pipe, so errFollowsEscapes stays false and no
    // progress line is drawn.
    if (GetConsoleMode(errConsole, &mode)) {
        errFollowsEscapes = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        if (!errFollowsEscapes && SetConsoleMode(errConsole, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
            savedErrMode = mode;
            errModeChanged = errFollowsEscapes = true;
        }
    }
    // Registered even when nothing changed; restoreConsole then does nothing.
    std::atexit(restoreConsole);
#endif
}

// The progress line needs a terminal; on Windows one that follows escape
// sequences (not before Windows 10).
bool stderrIsTerminal()
{
#ifdef _WIN32
    // Decided once by setUpOutput: a redirected stderr or a console without escape support gets no
    // progress line.
    return errFollowsEscapes;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

const char *const kFooter = R"(
例 / Examples:
  # 確認のみ (何も書きません): フォルダ内の全図面で "盤-" を "PNL-" に置換
  # Dry run (writes nothing): replace "盤-" by "PNL-" in every drawing of a folder
  talvoedit-batch replace 盤- PNL- 図面/

  # 書き込み、控え (.bak) を残す / write, keeping backups (.bak)
  talvoedit-batch replace --apply --backup 盤- PNL- 図面/

  # 正規表現とグループ / regular expression with groups
  talvoedit-batch replace --regex 'W(\d+)' 'WIRE-$1' '図面/**/*.dxf'

  # 属性 SENBAN を座標順 (上から下) に W101, W102, ... と振り直す
  # renumber attribute SENBAN top to bottom as W101, W102, ...
  talvoedit-batch serial --tag SENBAN --prefix W --start 101 --order y --apply 盤1.dxf

  # 属性表を Excel へ出して戻す / attribute table out to Excel and back
  talvoedit-batch export --tag NAME --tag RATING -o 機器表.tsv 図面/
  talvoedit-batch import 機器表.tsv            # 確認 / dry run
  talvoedit-batch import --apply 機器表.tsv

  # 重複と欠番 / duplicates and gaps
  talvoedit-batch check --tag SENBAN 図面/

終了コード / exit status: 0 見つかった・変更あり (found or changed), 1 なし (nothing),
2 エラーあり (a file failed)。結果は標準出力に TSV、メッセージは標準エラーへ。
Results go to stdout as TSV, messages and the summary to stderr.
)";

// Option values shared by the subcommands; CLI11 writes them during parse, and the run closures
// read them afterwards.
struct Common {
    std::vector<std::string> inputs;
    std::vector<std::string> types;
    std::vector<std::string> tags;
    std::string block = "*";
    std::string layer = "*";
    std::string match;
    std::string matchRegex;
    bool apply = false;
    // Only the suffix; backupGiven, set by --backup, decides whether a backup is made at all.
    std::string backup = ".bak";
    bool backupGiven = false;
    // Passed on unchanged in the Console.
    unsigned jobs = 0;
    bool noProgress = false;
    bool quiet = false;
    bool noHeader = false;
};

void addSelection(CLI::App *cmd, Common &c, bool withApply)
{
    // Values may be comma-separated or repeated; CLI11 checks each against text, attrib and mtext
    // in any letter case before any callback runs.
    cmd->add_option("--type", c.types,
                    "対象の種類 / entity types: text, attrib, mtext (既定 default: 全部 all; --tag だけなら attrib)")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check(CLI::IsMember({"text", "attrib", "mtext"}, CLI::ignore_case));
    cmd->add_option("--tag", c.tags, "この属性タグだけ (複数可) / only these attribute tags (repeatable)")
        ->allow_extra_args(false);
    cmd->add_option(
        "--block", c.block,
        "ブロック名のワイルドカード (タグセットの [パターン] と同じ) / block name wildcard as a tag set's [pattern]");
    cmd->add_option("--layer", c.layer, "画層名のワイルドカード / layer name wildcard");
    cmd->add_option("--match", c.match,
                    "この文字列を含むものだけ (検索タブのワイルドカード) / only strings matching, as the search tab");
    cmd->add_option("--match-regex", c.matchRegex, "正規表現に一致するものだけ / only strings matching an ICU regex");
    // find and check pass false and get no --apply or backup options.
    if (withApply) {
        cmd->add_flag("--apply", c.apply, "ファイルに書き込む (既定は確認のみ) / write the files (default: dry run)");
        cmd->add_flag("--backup", c.backupGiven, "書き込む前に控え (名前.bak) を作る / keep a copy (name.bak) first");
        cmd->add_option("--backup-suffix", c.backup, "控えの名前に付ける文字 / the backup's suffix")
            ->capture_default_str();
    }
    cmd->add_option("-j,--jobs", c.jobs,
                    "同時に処理するファイル数 (既定: コア数、書き込むときは + 1) / files processed at once (default: "
                    "cores; writing: cores + 1)");
    cmd->add_flag("--no-progress", c.noProgress, "進行状況を出さない / no progress line");
    cmd->add_flag("-q,--quiet", c.quiet, "まとめを出さない / no summary on stderr");
    cmd->add_flag("--no-header", c.noHeader, "TSV の見出し行なし / no TSV header line");
    // Positional and required; it takes every argument left over.
    cmd->add_option("files", c.inputs, "DXF ファイル、フォルダ、ワイルドカード / DXF files, folders, globs")
        ->required();
}

// A --type list switches off the kinds it doesn't name. With tags but no --type, only ATTRIB stays
// on. --match-regex wins over --match; with neither, filter keeps its default.
batch::Selection selectionOf(const Common &c)
{
    batch::Selection s;
    if (!c.types.empty()) {
        s.text = s.attrib = s.mtext = false;
        for (std::string t : c.types) {
            std::transform(t.begin(), t.end(), t.begin(),
                           [](char ch) { return char(std::tolower((unsigned char)ch)); });
            (t == "text" ? s.text : t == "attrib" ? s.attrib : s.mtext) = true;
        }
    } else if (!c.tags.empty()) {
        s.text = s.mtext = false;
    }
    for (const std::string &t : c.tags)
        s.tags.push_back(u16(t));
    s.blockPattern = u16(c.block);
    s.layerPattern = u16(c.layer);
    if (!c.matchRegex.empty())
        s.filter = batch::Matcher::regex(u16(c.matchRegex), false);
    else if (!c.match.empty())
        s.filter = batch::Matcher::wildcard(u16(c.match), false);
    return s;
}

// How a run talks to the terminal, from the options every subcommand shares.
batch::Console consoleOf(const Common &c)
{
    batch::Console console;
    // A progress line needs both the option left on and a terminal that can show it.
    console.progress = !c.noProgress && stderrIsTerminal();
    console.summary = !c.quiet;
    console.header = !c.noHeader;
    console.jobs = c.jobs;
    return console;
}

// job arrives by value with its operation or serial already set; selection, apply and backup are
// filled in here before the inputs are expanded and handed to runEdit.
int runCommon(const Common &c, EditJob job)
{
    job.selection = selectionOf(c);
    job.apply = c.apply;
    if (c.backupGiven)
        job.backupSuffix = c.backup.empty() ? ".bak" : c.backup;
    const batch::Console console = consoleOf(c);
    const batch::Inputs in = batch::expandInputs(c.inputs);
    return batch::runEdit(in.files, in.errors, job, console);
}

tools::Radix radixOf(int r)
{
    // Any value other than 16 or 8 gives decimal; the options' checks allow only 10, 16 and 8.
    return r == 16 ? tools::Radix::Hexadecimal : r == 8 ? tools::Radix::Octal : tools::Radix::Decimal;
}

// Skips the program name. On Windows argv is in the ANSI code page, so the wide command line is
// split again and each argument converted to UTF-8; elsewhere argv is passed through as bytes.
std::vector<std::string> arguments(int argc, char **argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    wchar_t **w = CommandLineToArgvW(GetCommandLineW(), &n);
    for (int i = 1; i < n; ++i)
        args.push_back(dxf::toUtf8(std::u16string(reinterpret_cast<const char16_t *>(w[i]))));
    // Frees the array that CommandLineToArgvW allocated.
    LocalFree(w);
#else
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
#endif
    return args;
}

}  // namespace

int main(int argc, char **argv)
{
    // Comes first, so help and parse errors are also written as UTF-8.
    setUpOutput();
    CLI::App app{"talvoedit-batch: DXF 図面の文字列を一括編集します (TEXT, ATTRIB, MTEXT)。\n"
                 "Edits the strings of many DXF drawings at once. 既定は確認のみ / dry run by default.",
                 "talvoedit-batch"};
    app.footer(kFooter);
    // Exactly one subcommand must be given.
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "全サブコマンドの説明 / help of every subcommand");

    Common common;
    EditJob job;
    // Stays kExitNothing if no callback sets run.
    int result = batch::kExitNothing;
    // Each subcommand's callback only stores a closure here; parsing ends before any file is read,
    // and the closure runs once inside the try below.
    std::function<int()> run;

    // find
    std::string findPattern;
    bool head = false, regex = false, ignoreCase = false;
    CLI::App *find = app.add_subcommand("find", "文字列を探す (検索タブと同じワイルドカード) / find strings");
    find->add_option("pattern", findPattern,
                     "探す文字列 (*text* として照合、# @ . ? * [..] ~ ` が使えます) / text, matched as *text*")
        ->required();
    find->add_flag("--head", head, "前方一致 (text*) / head match");
    find->add_flag("--regex", regex, "pattern を ICU 正規表現として探す / pattern is an ICU regex");
    find->add_flag("-i,--ignore-case", ignoreCase, "正規表現で大文字小文字を区別しない / regex ignores case");
    addSelection(find, common, false);
    // The pattern takes the place of --match and --match-regex: they are cleared on a copy of
    // common, and the filter is built from the pattern, as a wildcard (contains or head match) or
    // as a regex.
    find->callback([&] {
        run = [&] {
            job.operation.kind = batch::TextOperation::Kind::Find;
            EditJob j = job;
            Common c = common;
            c.match.clear();
            c.matchRegex.clear();
            j.selection = selectionOf(c);
            j.selection.filter = regex ? batch::Matcher::regex(u16(findPattern), ignoreCase)
                                       : batch::Matcher::wildcard(u16(findPattern), head);
            const batch::Console console = consoleOf(c);
            const batch::Inputs in = batch::expandInputs(c.inputs);
            return batch::runEdit(in.files, in.errors, j, console);
        };
    });

    // replace
    std::string search, replacement;
    CLI::App *replace = app.add_subcommand("replace", "置換 / replace");
    replace->add_option("search", search, "検索文字列 / text to find")->required();
    replace->add_option("replacement", replacement, "置換文字列 / replacement ($1, ${name} with --regex)")->required();
    // regex and ignoreCase are shared with find, since only one subcommand is parsed per run.
    replace->add_flag("--regex", regex, "ICU 正規表現 (グループ可) / ICU regex with groups");
    replace->add_flag("-i,--ignore-case", ignoreCase,
                      "大文字小文字を区別しない (置換ダイアログと同じ) / ignore case as the replace dialog");
    addSelection(replace, common, true);
    replace->callback([&] {
        run = [&] {
            job.operation.kind = batch::TextOperation::Kind::Replace;
            job.operation.search = u16(search);
            job.operation.replacement = u16(replacement);
            job.operation.ignoreCase = ignoreCase;
            // search and replacement are always stored; --regex also compiles the search as a
            // regex.
            if (regex)
                job.operation.regex.emplace(u16(search), ignoreCase);
            return runCommon(common, job);
        };
    });

    // width
    std::string routine;
    CLI::App *width = app.add_subcommand("width", "全角・半角変換 / full/half width conversion");
    std::string names;
    for (auto n : batch::widthRoutineNames())
        names += (names.empty() ? "" : ", ") + dxf::toUtf8(n);
    width->add_option("routine", routine, "変換 / conversion: " + names)->required();
    addSelection(width, common, true);
    width->callback([&] {
        run = [&] {
            job.operation.kind = batch::TextOperation::Kind::Width;
            job.operation.width = batch::widthRoutine(u16(routine));
            // The error is thrown from the run closure; ValidationError is a CLI::ParseError, so
            // main reports it as one.
            if (!job.operation.width)
                throw CLI::ValidationError("routine", routine + ": " + names + " のどれか / one of them");
            return runCommon(common, job);
        };
    });

    // add
    std::int32_t addend = 0;
    int radix = 10;
    bool first = false;
    int digits = 2;
    CLI::App *add = app.add_subcommand("add", "数値を加算 (加算ダイアログと同じ) / number addition");
    add->add_option("--by", addend, "加える数 / addend (例 e.g. --by=-5)")->required();
    add->add_option("--radix", radix, "10, 16, 8")->check(CLI::IsMember({10, 16, 8}));
    add->add_flag("--first", first, "10 進: 先頭の数字列 (既定は末尾) / decimal: first digit run (default: last)");
    add->add_option("--digits", digits, "16/8 進: 末尾の桁数 / hex/octal: last N characters")->check(CLI::Range(1, 8));
    addSelection(add, common, true);
    add->callback([&] {
        run = [&] {
            job.operation.kind = batch::TextOperation::Kind::Add;
            // !first: by default the last digit run is used, and --first turns that off.
            job.operation.addition = {radixOf(radix), !first, digits, addend};
            return runCommon(common, job);
        };
    });

    // serial
    std::string prefix, start = "00", suffix, step = "1", count, order = "auto";
    CLI::App *serial
        = app.add_subcommand("serial", "座標順に連番 (連番ダイアログと同じ) / serial numbers in coordinate order");
    serial->add_option("--prefix", prefix, "前固定 / prefix");
    serial->add_option("--start", start, "開始数 (長さが桁数。空なら固定文字) / start; its length is the width")
        ->capture_default_str();
    serial->add_option("--suffix", suffix, "後固定 / suffix");
    serial->add_option("--step", step, "アップ数 / step")->capture_default_str();
    serial->add_option("--count", count, "作成数 (既定: 対象の数) / count (default: as many as strings)");
    serial->add_option("--radix", radix, "10, 16, 8")->check(CLI::IsMember({10, 16, 8}));
    serial
        ->add_option("--order", order,
                     "auto (広がりの大きい方), x (左から右), y (上から下), none (ファイル順) / coordinate order")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "x", "y", "none"}));
    addSelection(serial, common, true);
    serial->callback([&] {
        run = [&] {
            tools::SerialFields f;
            f.prefix = u16(prefix);
            f.start = u16(start);
            f.suffix = u16(suffix);
            f.step = u16(step);
            // Without --count, "1" is read as the count and then reset to 0 below, meaning one
            // number per chosen string.
            f.count = count.empty() ? u"1" : u16(count);
            f.radix = radixOf(radix);
            batch::SerialOptions s;
            s.run = tools::readSerialFields(f, tools::SerialUse::Preview);
            if (count.empty())
                s.run.count = 0;
            // x gives 0, y gives 1, none gives 2 and auto gives 3, the modes of coordinateOrder.
            s.order = order == "x" ? 0 : order == "y" ? 1 : order == "none" ? 2 : 3;
            job.serial = s;
            return runCommon(common, job);
        };
    });

    // check
    CLI::App *check = app.add_subcommand(
        "check", "重複と欠番を調べる (全ファイル通して) / duplicates and gaps in serial numbers across files");
    // Jumps longer than this start a new series instead of counting as gaps.
    std::int64_t maxGap = 10;
    check
        ->add_option("--max-gap", maxGap,
                     "これより多く飛ぶ番号は別の系列とみなす / a longer jump starts a new run, no gap")
        ->capture_default_str();
    addSelection(check, common, false);
    check->callback([&] {
        run = [&] {
            const batch::Console console = consoleOf(common);
            const batch::Inputs in = batch::expandInputs(common.inputs);
            return batch::runCheck(in.files, in.errors, selectionOf(common), maxGap, console);
        };
    });

    // export
    std::string tablePath;
    CLI::App *exp = app.add_subcommand(
        "export", "属性表を書き出す (Excel 用 TSV と照合用の控え) / write an attribute table and its base copy");
    exp->add_option("-o,--output", tablePath, "表のファイル (例 機器表.tsv) / table file")->required();
    addSelection(exp, common, false);
    exp->callback([&] {
        run = [&] {
            Common c = common;
            // Export always selects attributes, whatever --type says; its Console sets only
            // summary and jobs.
            c.types = {"attrib"};
            batch::Console console;
            console.summary = !c.quiet;
            console.jobs = c.jobs;
            const batch::Inputs in = batch::expandInputs(c.inputs);
            // The path bytes are read as UTF-8, like the input arguments.
            const std::u8string p(tablePath.begin(), tablePath.end());
            return batch::runExport(in.files, in.errors, selectionOf(c), std::filesystem::path(p), console);
        };
    });

    // import
    std::string basePath;
    bool importApply = false;
    std::string importBackup = ".bak";
    bool importBackupGiven = false;
    CLI::App *imp = app.add_subcommand(
        "import", "編集した属性表を図面へ戻す (書き出し後に変わった値は書かない) / write an edited table back");
    imp->add_option("table", tablePath, "編集した表 / the edited table")->required();
    imp->add_option("--base", basePath, "照合用の控え (既定: 表名.base.tsv) / the base copy export wrote");
    imp->add_flag("--apply", importApply, "ファイルに書き込む (既定は確認のみ) / write the files (default: dry run)");
    imp->add_flag("--backup", importBackupGiven, "書き込む前に控え (名前.bak) を作る / keep a copy (name.bak) first");
    imp->add_option("--backup-suffix", importBackup, "控えの名前に付ける文字 / the backup's suffix")
        ->capture_default_str();
    // import takes no addSelection options, so it binds jobs, quiet and header to common's fields
    // directly.
    imp->add_option("-j,--jobs", common.jobs, "同時に処理するファイル数 / files processed at once");
    imp->add_flag("-q,--quiet", common.quiet, "まとめを出さない / no summary on stderr");
    imp->add_flag("--no-header", common.noHeader, "TSV の見出し行なし / no TSV header line");
    imp->callback([&] {
        run = [&] {
            batch::Console console;
            console.summary = !common.quiet;
            console.header = !common.noHeader;
            console.jobs = common.jobs;
            const std::filesystem::path table(std::u8string(tablePath.begin(), tablePath.end()));
            const std::filesystem::path base
                = basePath.empty() ? batch::baseTableOf(table)
                                   : std::filesystem::path(std::u8string(basePath.begin(), basePath.end()));
            std::optional<std::string> backup;
            if (importBackupGiven)
                backup = importBackup.empty() ? ".bak" : importBackup;
            return batch::runImport(table, base, importApply, backup, console);
        };
    });

    try {
        std::vector<std::string> args = arguments(argc, argv);
        // CLI11's parse of a vector takes its arguments last first, so the list is reversed
        // beforehand.
        std::reverse(args.begin(), args.end());
        app.parse(args);
        result = run ? run() : batch::kExitNothing;
    } catch (const CLI::ParseError &e) {
        // app.exit prints the help or the error; help exits with 0, and any real parse error
        // becomes kExitFailure.
        const int code = app.exit(e);
        return code == 0 ? 0 : batch::kExitFailure;
    } catch (const std::exception &e) {
        // Any other exception from parsing or from a run ends with a message prefixed by the
        // tool's name.
        std::fputs(("talvoedit-batch: " + std::string(e.what()) + "\n").c_str(), stderr);
        return batch::kExitFailure;
    }
    return result;
}
