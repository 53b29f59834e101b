#include "store/read_only_vfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "store/page_overlay.h"

namespace zemorix::store {
namespace {

constexpr const char* kVfsName = "zemorix-read-only";

// Our own file control: whether the file changed since it was opened.
constexpr int kChangedControl = 0x5A4D0001;

// File names as long as the system allows, not the engine's default of 512 bytes.
constexpr int kMaxPathname = 4096;

// The journal or log that failed to read while opening, for the message.
thread_local std::optional<std::string> openFailure;

// A database file opened read-only, with the overlay of a journal or log beside it.
struct OverlaidReader {
    PageOverlay overlay;
    std::vector<int> sources;  // open descriptors of overlay.sources

    ~OverlaidReader() {
        for (const int fd : sources) {
            ::close(fd);
        }
    }
};

// The file object SQLite allocates for the main database: ours first, then the default
// system's own.
struct ReadOnlyFile {
    sqlite3_file base;
    sqlite3_file* real;
    OverlaidReader* overlaid;  // nullptr: the file alone is the committed state
    int watched;               // our own descriptor of the file, to see it change
    struct stat opened;        // its state when it was opened
    bool changed;              // once changed, every read fails: old and new rows never mix
};

// A file cut, refilled or rewritten in place while the program runs: its size or its
// modification time differ from when it was opened. A file replaced by rename or deleted keeps
// its old contents behind our descriptor and reads on unchanged.
bool ChangedSinceOpened(ReadOnlyFile* self) {
    if (self->changed) {
        return true;
    }
    struct stat now {};
    if (::fstat(self->watched, &now) != 0 || now.st_size != self->opened.st_size ||
        now.st_mtim.tv_sec != self->opened.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != self->opened.st_mtim.tv_nsec) {
        self->changed = true;
    }
    return self->changed;
}

constexpr int kRealOffset = static_cast<int>((sizeof(ReadOnlyFile) + 15) / 16 * 16);

sqlite3_vfs* Default(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

ReadOnlyFile* Self(sqlite3_file* file) {
    return reinterpret_cast<ReadOnlyFile*>(file);
}

sqlite3_file* Real(sqlite3_file* file) {
    return Self(file)->real;
}

int Close(sqlite3_file* file) {
    ReadOnlyFile* self = Self(file);
    const int rc =
        self->real->pMethods != nullptr ? self->real->pMethods->xClose(self->real) : SQLITE_OK;
    delete self->overlaid;
    self->overlaid = nullptr;
    if (self->watched >= 0) {
        ::close(self->watched);
        self->watched = -1;
    }
    return rc;
}

// Reads a range of the real file; the part beyond its end reads as zeros, as a file that a
// rollback had extended would.
int ReadReal(sqlite3_file* real, char* out, int amount, sqlite3_int64 offset) {
    const int rc = real->pMethods->xRead(real, out, amount, offset);
    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

int ReadSource(int fd, char* out, int amount, sqlite3_int64 offset) {
    int done = 0;
    while (done < amount) {
        const ssize_t got = ::pread(fd, out + done, static_cast<size_t>(amount - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return SQLITE_IOERR_READ;
        }
        done += static_cast<int>(got);
    }
    return SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    ReadOnlyFile* self = Self(file);
    if (ChangedSinceOpened(self)) {
        std::memset(buffer, 0, static_cast<size_t>(amount));
        return SQLITE_IOERR_READ;
    }
    if (self->overlaid == nullptr) {
        return self->real->pMethods->xRead(self->real, buffer, amount, offset);
    }
    const PageOverlay& overlay = self->overlaid->overlay;
    const auto size = static_cast<sqlite3_int64>(overlay.size);
    char* out = static_cast<char*>(buffer);
    const sqlite3_int64 end = offset + amount;
    const sqlite3_int64 inside = std::min(end, size);
    const sqlite3_int64 pageSize = overlay.pageSize;
    for (sqlite3_int64 at = offset; at < inside;) {
        const sqlite3_int64 pageStart = at / pageSize * pageSize;
        const sqlite3_int64 upTo = std::min(inside, pageStart + pageSize);
        const int length = static_cast<int>(upTo - at);
        const auto found = overlay.pages.find(static_cast<std::uint32_t>(at / pageSize + 1));
        const int rc =
            found == overlay.pages.end()
                ? ReadReal(self->real, out + (at - offset), length, at)
                : ReadSource(self->overlaid->sources[found->second.source], out + (at - offset),
                             length,
                             static_cast<sqlite3_int64>(found->second.offset) + (at - pageStart));
        if (rc != SQLITE_OK) {
            return rc;
        }
        at = upTo;
    }
    if (end > inside) {
        const sqlite3_int64 from = std::max(offset, inside);
        std::memset(out + (from - offset), 0, static_cast<size_t>(end - from));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Refuse(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int RefuseTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int Sync(sqlite3_file*, int) {
    return SQLITE_OK;  // nothing was written
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    ReadOnlyFile* self = Self(file);
    if (self->overlaid != nullptr) {
        *size = static_cast<sqlite3_int64>(self->overlaid->overlay.size);
        return SQLITE_OK;
    }
    return self->real->pMethods->xFileSize(self->real, size);
}

int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file* file, int op, void* argument) {
    switch (op) {
        case kChangedControl:
            *static_cast<int*>(argument) = ChangedSinceOpened(Self(file)) ? 1 : 0;
            return SQLITE_OK;
        case SQLITE_FCNTL_SIZE_HINT:
        case SQLITE_FCNTL_CHUNK_SIZE:
        case SQLITE_FCNTL_PERSIST_WAL:
        case SQLITE_FCNTL_POWERSAFE_OVERWRITE:
            return SQLITE_READONLY;
        default:
            return Real(file)->pMethods->xFileControl(Real(file), op, argument);
    }
}

int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file)) | SQLITE_IOCAP_IMMUTABLE;
}

// No shared memory: it would be a file beside the database.
int ShmMap(sqlite3_file*, int, int, int, void volatile** out) {
    *out = nullptr;
    return SQLITE_READONLY_CANTINIT;
}
int ShmLock(sqlite3_file*, int, int, int) {
    return SQLITE_READONLY;
}
void ShmBarrier(sqlite3_file*) {}
int ShmUnmap(sqlite3_file*, int) {
    return SQLITE_OK;
}

// Pages are never mapped: a file cut short under a map kills the process with a signal on the
// next read, where a read through a descriptor returns an error that the program reports.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Refuse,
    RefuseTruncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                           SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* system = Default(vfs);
    file->pMethods = nullptr;
    // Sorts and temporary tables go to the system's temporary folder, never beside the
    // databases; they are the system's own files.
    if (name == nullptr || (flags & kTemporary) != 0) {
        return system->xOpen(system, name, file, flags, outFlags);
    }
    // A journal, log or anything else beside a database would be written there.
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0) {
        return SQLITE_CANTOPEN;
    }
    auto* self = reinterpret_cast<ReadOnlyFile*>(file);
    self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    self->real->pMethods = nullptr;
    self->overlaid = nullptr;
    self->watched = -1;
    self->changed = false;
    const int readOnly =
        (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = system->xOpen(system, name, self->real, readOnly, outFlags);
    if (rc != SQLITE_OK) {
        if (self->real->pMethods != nullptr) {
            self->real->pMethods->xClose(self->real);
        }
        return rc;
    }
    self->watched = ::open(name, O_RDONLY | O_CLOEXEC);
    if (self->watched < 0 || ::fstat(self->watched, &self->opened) != 0) {
        if (self->watched >= 0) {
            ::close(self->watched);
            self->watched = -1;
        }
        self->real->pMethods->xClose(self->real);
        return SQLITE_CANTOPEN;
    }
    sqlite3_int64 fileSize = 0;
    rc = self->real->pMethods->xFileSize(self->real, &fileSize);
    try {
        std::optional<PageOverlay> overlay =
            rc == SQLITE_OK ? ReadPageOverlay(name, static_cast<std::uint64_t>(fileSize))
                            : std::nullopt;
        if (overlay) {
            auto reader = std::make_unique<OverlaidReader>();
            for (const std::string& source : overlay->sources) {
                const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) {
                    throw OverlayError("无法读取 " + source);
                }
                reader->sources.push_back(fd);
            }
            reader->overlay = std::move(*overlay);
            self->overlaid = reader.release();
        }
    } catch (const OverlayError& error) {
        openFailure = error.what();
        rc = SQLITE_CANTOPEN;
    } catch (const std::bad_alloc&) {
        rc = SQLITE_NOMEM;
    }
    if (rc != SQLITE_OK) {
        ::close(self->watched);
        self->watched = -1;
        self->real->pMethods->xClose(self->real);
        return rc;
    }
    if (outFlags != nullptr) {
        *outFlags = readOnly;
    }
    file->pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return Default(vfs)->xAccess(Default(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Default(vfs)->xFullPathname(Default(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return Default(vfs)->xDlOpen(Default(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    Default(vfs)->xDlError(Default(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return Default(vfs)->xDlSym(Default(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) {
    Default(vfs)->xDlClose(Default(vfs), library);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return Default(vfs)->xRandomness(Default(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return Default(vfs)->xSleep(Default(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return Default(vfs)->xCurrentTime(Default(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return Default(vfs)->xGetLastError(Default(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return Default(vfs)->xCurrentTimeInt64(Default(vfs), out);
}

// Registered once, beside the system's default, which stays the default.
const char* RegisteredVfs() {
    static sqlite3_vfs vfs = [] {
        // Without the engine's count of its memory, its allocations take no lock: preparing a
        // query makes hundreds of them. (Fails harmlessly when the engine already started.)
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        sqlite3_vfs ours{};
        ours.iVersion = 2;
        ours.szOsFile = kRealOffset + system->szOsFile;
        ours.mxPathname = std::max(system->mxPathname, kMaxPathname);
        ours.zName = kVfsName;
        ours.pAppData = system;
        ours.xOpen = Open;
        ours.xDelete = Delete;
        ours.xAccess = Access;
        ours.xFullPathname = FullPathname;
        ours.xDlOpen = DlOpen;
        ours.xDlError = DlError;
        ours.xDlSym = DlSym;
        ours.xDlClose = DlClose;
        ours.xRandomness = Randomness;
        ours.xSleep = Sleep;
        ours.xCurrentTime = CurrentTime;
        ours.xGetLastError = GetLastError;
        ours.xCurrentTimeInt64 = CurrentTimeInt64;
        return ours;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? kVfsName : nullptr;
}

// "file:" URI of an absolute path, every byte outside the unreserved set and "/" escaped, so
// that "?", "#" and "%" in a folder name stay part of the path.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    // The file alone, or with what the overlay reads, is the whole database: SQLite neither
    // looks for a journal nor locks, and writes nothing.
    return uri + "?immutable=1";
}

}  // namespace

int OpenReadOnly(const std::string& path, SqliteHandle& db) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        char* here = ::getcwd(nullptr, 0);
        absolute = std::string(here != nullptr ? here : ".") + "/" + path;
        std::free(here);
    }
    openFailure.reset();
    sqlite3* raw = nullptr;
    // Each connection is used by one thread only (the checks of the derived tables open their
    // own): without its mutex, every call that reads a field is a few locks cheaper.
    const int rc = sqlite3_open_v2(FileUri(absolute).c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   RegisteredVfs());
    if (rc == SQLITE_OK) {
        // Room for the small allocations of preparing a long query in the connection's own
        // slots (300 KB) instead of the allocator.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 1200, 250);
    }
    db.reset(raw);
    if (openFailure) {
        const std::string message = *openFailure;
        openFailure.reset();
        throw OverlayError(message);
    }
    return rc;
}

bool ChangedSinceOpened(sqlite3* db) {
    int changed = 0;
    return db != nullptr &&
           sqlite3_file_control(db, "main", kChangedControl, &changed) == SQLITE_OK && changed != 0;
}

bool ReadDatabaseHead(sqlite3* db, std::string& head, size_t length, sqlite3_int64& size) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        return false;
    }
    head.assign(length, '\0');
    const int rc = file->pMethods->xRead(file, head.data(), static_cast<int>(length), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

}  // namespace zemorix::store
