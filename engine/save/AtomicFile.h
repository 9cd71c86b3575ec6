// Whole-file writes that survive a crash at any moment: the bytes go to a temporary file in
// the same folder, which is flushed and synced, then renamed over the target, and the folder
// is synced so the rename itself is durable. A reader sees either the old file or the new one,
// never a mix. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `path` atomically; on failure the old file is untouched and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Renames an unreadable file to "<name>.corrupt-<UTC timestamp>" next to it (a counter is added
// if that name is taken). Returns the new path, or an empty path when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened (a missing file sets `missing`).
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, bool* missing = nullptr);

// Test hooks: simulate a crash after the temporary file is written and synced, before the
// rename. The write then reports failure and leaves the temporary file behind, as a crash would.
struct AtomicFileTestHooks {
    static bool& crashBeforeRename();
};

// Temporary files left by an interrupted write carry this marker after the target's name.
inline constexpr std::string_view kAtomicTempMarker = ".tmp-";

}  // namespace engine
