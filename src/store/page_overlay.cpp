#include "store/page_overlay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zemorix::store {
namespace {

// An open file, read by position; closed when it goes.
class InputFile {
  public:
    explicit InputFile(const std::string& path)
        // Without blocking: a pipe of that name must not stop the start.
        : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd_ < 0 && errno != ENOENT) {
            throw OverlayError("无法读取 " + path + "：" + std::strerror(errno));
        }
        struct stat status {};
        if (fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
            size_ = static_cast<std::uint64_t>(status.st_size);
        }
    }
    ~InputFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // 0 when the file does not exist or is no regular file.
    std::uint64_t Size() const { return size_; }

    // Exactly `length` bytes at `offset`; throws when the file holds fewer.
    std::string Read(std::uint64_t offset, size_t length) const {
        std::string bytes(length, '\0');
        size_t done = 0;
        while (done < length) {
            const ssize_t got =
                ::pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                throw OverlayError("无法读取 " + path_);
            }
            done += static_cast<size_t>(got);
        }
        return bytes;
    }

  private:
    std::string path_;
    int fd_;
    std::uint64_t size_ = 0;
};

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool ValidSize(std::uint32_t size, std::uint32_t smallest) {
    return size >= smallest && size <= 65536 && (size & (size - 1)) == 0;
}

constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9,
                                                        0x20, 0xa1, 0x63, 0xd7};

bool HasJournalMagic(const std::string& bytes, size_t at) {
    return std::memcmp(bytes.data() + at, kJournalMagic.data(), kJournalMagic.size()) == 0;
}

// A journal whose transaction belonged to several databases names a super-journal; once that
// is gone, the transaction has committed and the journal must not be rolled back.
bool CommittedThroughSuperJournal(const InputFile& journal) {
    const std::uint64_t size = journal.Size();
    if (size < 16) {
        return false;
    }
    const std::string tail = journal.Read(size - 16, 16);
    const std::uint32_t length = BigEndian32(tail, 0);
    if (!HasJournalMagic(tail, 8) || length == 0 || length > 4096 || length > size - 16) {
        return false;
    }
    const std::string name = journal.Read(size - 16 - length, length);
    std::uint32_t sum = BigEndian32(tail, 4);
    for (const char c : name) {
        sum -= static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)));
    }
    struct stat status {};
    return sum == 0 && ::stat(name.c_str(), &status) != 0;
}

// The pages of an interrupted transaction's rollback journal, as SQLite plays a hot journal
// back: segment by segment, each record's checksum verified, stopping at the first record
// that does not verify. The database then has the size it had before the transaction.
void ApplyJournal(const std::string& path, std::uint64_t fileSize, PageOverlay& overlay) {
    const InputFile journal(path);
    const std::uint64_t size = journal.Size();
    // Not hot: absent, empty, its header zeroed, or the database itself empty.
    if (size == 0 || fileSize == 0 || journal.Read(0, 1)[0] == 0 ||
        CommittedThroughSuperJournal(journal)) {
        return;
    }
    const std::string first = journal.Read(0, std::min<std::uint64_t>(size, 28));
    if (first.size() < 28 || !HasJournalMagic(first, 0)) {
        return;
    }
    const std::uint32_t sectorSize = BigEndian32(first, 20);
    const std::uint32_t pageSize = BigEndian32(first, 24);
    if (!ValidSize(sectorSize, 32) || !ValidSize(pageSize, 512) || size < sectorSize) {
        return;  // the header was never completed: nothing was written to the database
    }
    const size_t source = overlay.sources.size();
    overlay.sources.push_back(path);
    overlay.pageSize = pageSize;
    const std::uint64_t pages = BigEndian32(first, 16);
    overlay.size = pages * pageSize;
    const std::uint32_t superJournalPage = 0x40000000 / pageSize + 1;
    const std::uint64_t recordSize = 4 + std::uint64_t{pageSize} + 4;

    std::uint64_t offset = 0;
    bool firstSegment = true;
    while (true) {
        offset = (offset + sectorSize - 1) / sectorSize * sectorSize;
        if (offset + sectorSize > size) {
            return;
        }
        const std::string header = journal.Read(offset, 28);
        if (!HasJournalMagic(header, 0)) {
            return;
        }
        std::uint64_t records = BigEndian32(header, 8);
        const std::uint32_t nonce = BigEndian32(header, 12);
        offset += sectorSize;
        if (records == 0xFFFFFFFF && firstSegment) {
            records = (size - sectorSize) / recordSize;
        }
        firstSegment = false;
        for (std::uint64_t r = 0; r < records; ++r) {
            if (offset + recordSize > size) {
                return;  // cut short: the rest was never written
            }
            const std::string record = journal.Read(offset, recordSize);
            const std::uint64_t at = offset;
            offset += recordSize;
            const std::uint32_t page = BigEndian32(record, 0);
            if (page == 0 || page == superJournalPage) {
                return;
            }
            if (page > pages) {
                continue;
            }
            std::uint32_t sum = nonce;
            for (std::uint32_t i = pageSize - 200; i > 0 && i < pageSize; i -= 200) {
                sum += static_cast<unsigned char>(record[4 + i]);
            }
            if (sum != BigEndian32(record, 4 + pageSize)) {
                return;
            }
            overlay.pages[page] = {source, at + 4};
        }
    }
}

// The write-ahead log's checksum: pairs of 32-bit words, in the byte order the log's magic
// number names.
void LogChecksum(bool bigEndian, const char* data, size_t length, std::uint32_t sum[2]) {
    for (size_t i = 0; i + 8 <= length; i += 8) {
        std::uint32_t words[2];
        for (int w = 0; w < 2; ++w) {
            const auto* b = reinterpret_cast<const unsigned char*>(data + i + 4 * w);
            words[w] = bigEndian ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                    std::uint32_t{b[2]} << 8 | b[3])
                                 : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                                    std::uint32_t{b[1]} << 8 | b[0]);
        }
        sum[0] += words[0] + sum[1];
        sum[1] += words[1] + sum[0];
    }
}

// The committed frames of a write-ahead log, as SQLite recovers its index: frames whose salt
// and running checksum verify, up to the last frame that ends a transaction.
void ApplyLog(const std::string& path, PageOverlay& overlay) {
    const InputFile log(path);
    const std::uint64_t size = log.Size();
    if (size < 32) {
        return;
    }
    const std::string header = log.Read(0, 32);
    const std::uint32_t magic = BigEndian32(header, 0);
    const std::uint32_t pageSize = BigEndian32(header, 8);
    if ((magic & 0xFFFFFFFE) != 0x377F0682 || !ValidSize(pageSize, 512)) {
        return;  // never a valid log: SQLite ignores it
    }
    const bool bigEndian = (magic & 1) != 0;
    std::uint32_t sum[2] = {0, 0};
    LogChecksum(bigEndian, header.data(), 24, sum);
    if (sum[0] != BigEndian32(header, 24) || sum[1] != BigEndian32(header, 28)) {
        return;
    }
    if (BigEndian32(header, 4) != 3007000) {
        throw OverlayError(path + " 是本程序读不了的日志格式");
    }
    if (overlay.pageSize != 0 && overlay.pageSize != pageSize) {
        throw OverlayError(path + " 的页大小与回滚日志不一致");
    }

    const size_t source = overlay.sources.size();
    std::map<std::uint32_t, PageOverlay::Page> uncommitted;
    bool committed = false;
    const std::uint64_t frameSize = 24 + std::uint64_t{pageSize};
    for (std::uint64_t offset = 32; offset + frameSize <= size; offset += frameSize) {
        const std::string frame = log.Read(offset, frameSize);
        const std::uint32_t page = BigEndian32(frame, 0);
        if (page == 0 || frame.compare(8, 8, header, 16, 8) != 0) {
            break;
        }
        std::uint32_t next[2] = {sum[0], sum[1]};
        LogChecksum(bigEndian, frame.data(), 8, next);
        LogChecksum(bigEndian, frame.data() + 24, pageSize, next);
        if (next[0] != BigEndian32(frame, 16) || next[1] != BigEndian32(frame, 20)) {
            break;
        }
        sum[0] = next[0];
        sum[1] = next[1];
        uncommitted[page] = {source, offset + 24};
        if (const std::uint32_t pages = BigEndian32(frame, 4); pages != 0) {
            for (const auto& [number, where] : uncommitted) {
                overlay.pages[number] = where;
            }
            uncommitted.clear();
            overlay.size = std::uint64_t{pages} * pageSize;
            committed = true;
        }
    }
    if (committed) {
        overlay.sources.push_back(path);
        overlay.pageSize = pageSize;
    }
}

}  // namespace

std::optional<PageOverlay> ReadPageOverlay(const std::string& path, std::uint64_t fileSize) {
    PageOverlay overlay;
    ApplyJournal(path + "-journal", fileSize, overlay);
    // SQLite sets a log aside when the database is empty.
    if (fileSize > 0 && (overlay.sources.empty() || overlay.size > 0)) {
        ApplyLog(path + "-wal", overlay);
    }
    if (overlay.sources.empty()) {
        return std::nullopt;
    }
    return overlay;
}

}  // namespace zemorix::store
