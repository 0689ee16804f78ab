/*
 * Replaces a file so that readers see either the old content or the complete new one. Write fills
 * a temporary file beside the target, flushes and closes it, and only then renames it over the
 * target; a failure before that leaves the target untouched.
 */
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kerno {

namespace {

// Takes errno as a saved value because clean-up calls may overwrite it. An empty temp means there
// is nothing to delete.
bool Fail(std::string* error, const std::string& what, int savedErrno, const std::string& temp) {
    if (error) *error = what + ": " + std::strerror(savedErrno);
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
}

// Flushes the folder's entry list so that a rename inside it survives a crash; best effort.
void SyncFolder(const std::filesystem::path& path) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

const AtomicFile::Ops& AtomicFile::SystemOps() {
    static const Ops ops{::write, ::fsync, ::close, ::rename};
    return ops;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view content, std::string* error) {
    return Write(path, content, error, SystemOps());
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view content, std::string* error,
                       const Ops& ops) {
    // The same folder keeps the rename within one file system.
    const std::string temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp, errno, "");
    const char* data = content.data();
    std::size_t left = content.size();
    // A write may accept only part of the data, so the loop advances by n until nothing is left;
    // empty content skips it.
    while (left > 0) {
        const ssize_t n = ops.write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so EIO is reported instead.
            const int saved = n < 0 ? errno : EIO;
            ops.close(fd);
            return Fail(error, "cannot write " + temp, saved, temp);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the final name does not point at data still unwritten after a
    // crash.
    if (ops.fsync(fd) != 0) {
        const int saved = errno;
        ops.close(fd);
        return Fail(error, "cannot flush " + temp, saved, temp);
    }
    if (ops.close(fd) != 0) return Fail(error, "cannot close " + temp, errno, temp);
    if (ops.rename(temp.c_str(), path.c_str()) != 0)
        return Fail(error, "cannot replace " + path.string(), errno, temp);
    SyncFolder(path);
    return true;
}

} // namespace kerno
