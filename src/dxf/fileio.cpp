/*
 * Reads a whole file into memory, and saves a file through a temporary file in the same directory
 * that is then renamed over the target, so a failed save leaves the old file as it was. readFile
 * sizes its buffer by seeking to the end. writeFileAtomically picks a free temporary name, writes
 * and flushes it, runs the caller's check on the finished temporary, forces it to disk on
 * non-Windows systems, copies the old file's permissions and renames it. Each failure after the
 * temporary exists removes it, and every failure throws Error with the quoted path.
 */
#include "dxf/drawingfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dxf {

namespace {

// Quotes the path for messages in UTF-8; the char8_t units of u8string are copied byte for byte
// into a std::string.
std::string shown(const std::filesystem::path &path)
{
    const std::u8string s = path.u8string();
    return "\"" + std::string(s.begin(), s.end()) + "\"";
}

}  // namespace

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(shown(path) + " を開けません: " + std::strerror(errno));
    std::string bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // A size of zero skips the read, so an empty file yields an empty string.
    if (size > 0) {
        bytes.resize(std::size_t(size));
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
    }
    // A read that returns fewer bytes than the size taken at the seek counts as a failure.
    if (in.bad() || (size > 0 && in.gcount() != std::streamsize(bytes.size())))
        throw Error(shown(path) + " を読めません");
    return bytes;
}

void writeFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         const std::function<void(const std::filesystem::path &)> &check)
{
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::filesystem::path temp;
    std::FILE *f = nullptr;
    // Tries ".name.tmp0" up to ".name.tmp99" beside the target, so saving "a.dxf" first tries
    // ".a.dxf.tmp0". EEXIST moves on to the next number; any other error stops the loop at once.
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        temp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(attempt));
#ifdef _WIN32
        // Not every Windows C library knows "x"; a name in use is skipped.
        std::error_code exists;
        if (std::filesystem::exists(temp, exists)) {
            errno = EEXIST;
            continue;
        }
        f = _wfopen(temp.c_str(), L"wb");
#else
        f = std::fopen(temp.c_str(), "wbx");
#endif
        if (!f && errno != EEXIST)
            break;
    }
    if (!f)
        throw Error(shown(path) + " に保存できません: " + std::strerror(errno));
    // ok collects the result of each step; errno is kept in err so the message reports the write
    // or flush error and not that of a later call.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    int err = errno;
#ifdef _WIN32
    // On Windows the file is closed here, before the check runs; elsewhere it stays open for the
    // fsync below.
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
#elif defined(__linux__)
    // The disk starts writing now; the check below runs meanwhile, and the
    // fsync after it waits only for what is left.
    if (ok)
        ::sync_file_range(fileno(f), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    std::error_code ec;
    // A check that throws stops the save: the handle is closed, the temporary is removed and the
    // check's message is added to the Error.
    if (ok && check) {
        try {
            check(temp);
        } catch (const std::exception &e) {
            if (f)
                std::fclose(f);
            std::filesystem::remove(temp, ec);
            throw Error(shown(path) + " に保存できません: " + e.what());
        }
    }
#ifndef _WIN32
    // On the disk before it takes the old file's name.
    ok = ok && ::fsync(fileno(f)) == 0;
    err = errno;
    ok = std::fclose(f) == 0 && ok;
#endif
    // When the target does not exist yet, the temporary keeps the permissions it was created with.
    if (ok) {
        // The new file keeps the old one's permissions.
        const auto status = std::filesystem::status(path, ec);
        if (!ec && std::filesystem::exists(status))
            std::filesystem::permissions(temp, status.permissions(), ec);
        ec.clear();
#ifdef _WIN32
        // MOVEFILE_REPLACE_EXISTING lets the move overwrite the old file; MOVEFILE_WRITE_THROUGH
        // returns only once the move has been written to disk.
        ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
#endif
    }
    // When no errno was kept (err is 0), the message uses EIO.
    if (!ok) {
        std::filesystem::remove(temp, ec);
        throw Error(shown(path) + " に保存できません: " + std::strerror(err ? err : EIO));
    }
}

}  // namespace dxf
