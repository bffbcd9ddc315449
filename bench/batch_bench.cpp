// talvoedit-batch's replace over a project of 200 drawings × 2,000 TEXTs:
// a dry run and an applied run (all cores), beside an ezdxf script (open →
// replace → save, one file after another) measured in the same run on the
// first files. Reports files/s, MB/s, the peak memory of the process, and
// what one worker adds at most against the largest file.
#include "batch/commands.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 200;
constexpr int kTexts = 2000;
// The ezdxf script handles one file after another, so it is given only the first 10 files.
constexpr int kEzdxfFiles = 10;

fs::path projectDir()
{
    return fs::temp_directory_path() / "talvo_batch_bench";
}

std::vector<fs::path> &project()
{
    // The project is built on the first call and kept for the whole process. Every benchmark and
    // later call gets the same list.
    static std::vector<fs::path> files = [] {
        const fs::path dir = projectDir();
        // Removes any project left by an earlier run so that the files start out unchanged.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path first = dir / "sheet000.dxf";
        // Python with ezdxf writes one R2018 drawing of kTexts TEXTs, 50 to a row, 20 apart in x
        // and 5 apart in y. Text 123 lands at (460, 10).
        const std::string cmd
            = std::string(TALVO_PYTHON)
              + " -c \"import sys, ezdxf\n"
                "doc = ezdxf.new('R2018'); msp = doc.modelspace()\n"
                "for i in range("
              + std::to_string(kTexts)
              + "):\n"
                "    msp.add_text('盤-%d 主回路 ABC' % i, dxfattribs={'insert': (i % 50 * 20, i // 50 * 5)})\n"
                "doc.saveas(sys.argv[1])\" "
              + first.string();
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "ezdxf could not write the project\n");
        std::vector<fs::path> out{first};
        // The other 199 files are byte copies of the first, named sheet001.dxf to sheet199.dxf.
        for (int i = 1; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "sheet%03d.dxf", i);
            fs::copy_file(first, dir / name, fs::copy_options::overwrite_existing);
            out.push_back(dir / name);
        }
        return out;
    }();
    return files;
}

// Adds up the sizes of all project files and returns them in megabytes of 1e6 bytes.
double megabytes()
{
    double total = 0;
    for (const fs::path &p : project())
        total += double(fs::file_size(p));
    return total / 1e6;
}

// Returns the peak resident size of this process so far. Linux reports ru_maxrss in kilobytes.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void runReplace(benchmark::State &state, bool apply)
{
    const auto &files = project();
    // Console output is written to /dev/null, so printing still costs writes but shows nothing.
    std::FILE *null = std::fopen("/dev/null", "w");
    batch::Console console{null, null, false, true, true, 0};
    bool forward = true;
    for (auto _ : state) {
        batch::EditJob job;
        job.operation.kind = batch::TextOperation::Kind::Replace;
        job.operation.search = forward ? u"盤-" : u"PNL-";
        job.operation.replacement = forward ? u"PNL-" : u"盤-";
        job.apply = apply;
        // A dry run leaves the files as they are, so its search never changes. An applied run
        // flips direction, so each pass finds the texts the previous pass wrote.
        if (apply)
            forward = !forward;  // the next pass turns the files back
        batch::runEdit(files, {}, job, console);
    }
    std::fclose(null);
    // kIsRate divides by the elapsed time, so 200 files × 2 iterations in 4 s gives 100 files/s.
    state.counters["files/s"]
        = benchmark::Counter(double(files.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(megabytes() * double(state.iterations()), benchmark::Counter::kIsRate);
    // This is the peak of the whole process, so it includes every benchmark that ran earlier.
    state.counters["peak_MB"] = double(peakKb()) / 1024;
    state.counters["file_MB"] = double(fs::file_size(files[0])) / 1e6;
}

void BM_DryRunReplace(benchmark::State &state)
{
    runReplace(state, false);
}
void BM_AppliedReplace(benchmark::State &state)
{
    runReplace(state, true);
}

// The same replace as an ezdxf script, one file after another.
void BM_EzdxfReplace(benchmark::State &state)
{
    const auto &files = project();
    // The script edits copies in a subdirectory, so the project files the other benchmarks read
    // stay unchanged.
    const fs::path dir = projectDir() / "ezdxf";
    fs::create_directories(dir);
    std::string args;
    for (int i = 0; i < kEzdxfFiles; ++i) {
        fs::copy_file(files[i], dir / files[i].filename(), fs::copy_options::overwrite_existing);
        args += " " + (dir / files[i].filename()).string();
    }
    const std::string cmd = std::string(TALVO_PYTHON)
                            + " -c \"import sys, ezdxf\n"
                              "for f in sys.argv[1:]:\n"
                              "    doc = ezdxf.readfile(f)\n"
                              "    for e in doc.modelspace().query('TEXT'):\n"
                              "        e.dxf.text = e.dxf.text.replace('盤-', 'PNL-')\n"
                              "    doc.saveas(f)\""
                            + args;
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("ezdxf failed");
    state.counters["files/s"]
        = benchmark::Counter(double(kEzdxfFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Every project file is a copy of the same size, so the average file size times 10 gives the
    // megabytes ezdxf handles.
    state.counters["MB/s"] = benchmark::Counter(megabytes() / kFiles * kEzdxfFiles * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// Memory one worker adds while it applies the replace to every file in
// turn, in a fresh process (this program with --measure-worker): its peak
// resident size over its size before, against the largest file. A fresh
// process, because memory the allocator kept from earlier benchmarks would
// hide what the worker needs.
long statusKb(const char *field)
{
    // Scans /proc/self/status for the line that starts with `field` and parses the number after
    // it. It returns 0 when no line matches.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field))
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

int measureWorker(const fs::path &dir)
{
    std::vector<fs::path> files;
    // directory_iterator does not recurse, so the ezdxf subdirectory is skipped. Sorting by name
    // gives a fixed order.
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".dxf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::FILE *null = std::fopen("/dev/null", "w");
    batch::Console console{null, null, false, true, true, 1};
    {
        // What any run loads once (ICU's data and caches) is not the worker's.
        batch::TextOperation warm;
        warm.kind = batch::TextOperation::Kind::Replace;
        warm.search = u"盤-";
        warm.replacement = u"PNL-";
        warm.edits(u"盤-1");
    }
    // On Linux, writing 5 to clear_refs resets the peak resident size (VmHWM) to the current size,
    // so the later reading starts from this point.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS:");
    // Replaces forward and then back, so the files end as they began.
    for (bool forward : {true, false}) {
        batch::EditJob job;
        job.operation.kind = batch::TextOperation::Kind::Replace;
        job.operation.search = forward ? u"盤-" : u"PNL-";
        job.operation.replacement = forward ? u"PNL-" : u"盤-";
        job.apply = true;
        batch::runEdit(files, {}, job, console);
    }
    std::fclose(null);
    // Prints the growth in kilobytes, which the parent reads with fscanf.
    std::printf("%ld\n", statusKb("VmHWM:") - before);
    return 0;
}

void BM_AppliedPerWorkerPeak(benchmark::State &state)
{
    const auto &files = project();
    double largest = 0;
    for (const fs::path &p : files)
        largest = std::max(largest, double(fs::file_size(p)) / 1e6);
    long workerKb = 0;
    for (auto _ : state) {
        // Runs this same executable through /proc/<pid>/exe with --measure-worker, and main sends
        // it to measureWorker.
        const std::string cmd = "/proc/" + std::to_string(getpid()) + "/exe --measure-worker " + projectDir().string();
        if (std::FILE *p = popen(cmd.c_str(), "r")) {
            if (std::fscanf(p, "%ld", &workerKb) != 1)
                state.SkipWithError("no measurement");
            pclose(p);
        }
    }
    // Converts kilobytes to megabytes: 30,000 kB × 1024 / 1e6 ≈ 30.7 MB.
    const double workerMb = double(workerKb) * 1024 / 1e6;
    state.counters["worker_MB"] = workerMb;
    state.counters["largest_file_MB"] = largest;
    // A worker of 30 MB against a largest file of 12 MB gives 2.5.
    state.counters["worker_per_file"] = workerMb / largest;
}

// Wall time is used here, since the work runs on other cores or in child processes that thread CPU
// time would miss.
BENCHMARK(BM_DryRunReplace)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_AppliedReplace)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_EzdxfReplace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AppliedPerWorkerPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // Worker mode is checked before the library is set up, so the child runs no benchmarks.
    if (argc == 3 && std::string(argv[1]) == "--measure-worker")
        return measureWorker(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
