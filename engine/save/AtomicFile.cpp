/*
 * Puts bytes on disk through a synced temporary file and a rename, and renames refused files out
 * of the way. The order is write, fsync, close, rename, folder sync: renaming before the data is
 * synced could leave the target's name on incomplete contents after a power cut. JsonStore depends
 * on the temporary name's marker to clear leftovers when it loads.
 */
#include "engine/save/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Context.h"

namespace engine {

namespace {

// Reads errno, so call it before close or unlink, which may overwrite the cause.
void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    // A write may take only part of the bytes: if 6 of 10 are accepted, p moves on 6 and 4 are
    // left. Empty input skips the loop and gives an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the working directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string UtcStamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // Milliseconds within the second, padded to three digits below: 42 becomes ".042Z".
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}

struct CrashSwitch {
    bool beforeRename = false;
};
}  // namespace

bool& AtomicFileTestHooks::crashBeforeRename() {
    return Context::Current().Get<CrashSwitch>().beforeRename;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    // The result is ignored because a folder that could not be made shows up as a failed open
    // below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::filesystem::path temp = path;
    temp += std::string(kAtomicTempMarker) + std::to_string(::getpid());

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return SetError(error, "cannot create " + temp.string()), false;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        SetError(error, "cannot write " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        SetError(error, "cannot close " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    // The descriptor is closed by now, but the temporary file stays.
    if (AtomicFileTestHooks::crashBeforeRename()) {
        if (error) *error = "simulated crash before rename";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path.string());
        ::unlink(temp.c_str());
        return false;
    }
    // This returns true with error filled in; JsonStore::Flush logs that as a warning, not a
    // failed write.
    if (!SyncFolder(folder)) {
        // The new file is in place; only its durability across a power cut is in doubt.
        SetError(error, "cannot sync the folder of " + path.string());
        return true;
    }
    return true;
}

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string* error) {
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // rename would silently replace an existing target, so a free name is sought first: the base
    // name, then "-1" up to "-999".
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (std::filesystem::exists(target, ec)) {
        if (error) *error = "no free name to move " + path.string() + " aside";
        return {};
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot move " + path.string() + " aside");
        return {};
    }
    SyncFolder(path.parent_path());
    return target;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, bool* missing) {
    std::error_code ec;
    if (missing) *missing = !std::filesystem::exists(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file succeeds with empty text: inserting nothing sets the fail state on ss, while
    // only in is tested here.
    return !in.bad();
}

}  // namespace engine
