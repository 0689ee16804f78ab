#include "base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kerno {

namespace {
bool Fail(std::string* error, const std::string& what, const std::string& temp) {
    if (error) *error = what + ": " + std::strerror(errno);
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
}
} // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view content, std::string* error) {
    std::string temp = path.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp, "");
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return Fail(error, "cannot write " + temp, temp);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return Fail(error, "cannot flush " + temp, temp);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return Fail(error, "cannot replace " + path.string(), temp);
    return true;
}

} // namespace kerno
