/*
 * Keeps typed values in one SQLite table that opens on the first read or write. Setters go through
 * Write and value getters through Read, and both end in Run, which opens the store if needed,
 * steps one of the reused prepared statements and hands a failed step to OnStepFailed. A damaged
 * file, found at open or later, is renamed aside and the work is tried once more; a file that
 * cannot be used gives way to an in-memory database with the same table. The connection and its
 * statements are released together in CloseDb.
 */
#include "engine/storage/SaveFile.h"

#include "engine/core/Log.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include <sqlite3.h>

namespace engine {
namespace {

// Indexed by Stmt, so the order must match that enum. Parameters are key, kind, value; the select
// yields kind as column 0 and value as column 1.
const char* const kSql[] = {
    "SELECT kind, value FROM kv WHERE key = ?1",
    "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM kv WHERE key = ?1",
    "DELETE FROM kv",
};

// The value column has no declared type, so SQLite stores each value as it was bound. IF NOT
// EXISTS leaves an existing kv table of another shape alone, which is why OpenFile checks the key
// and prepares the statements afterwards.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Owns a copy of the message, because SQLite's own text does not outlive later calls or the
// connection. It converts to true when something failed.
struct Failure {
    int rc = SQLITE_OK;
    std::string message;
    explicit operator bool() const { return rc != SQLITE_OK; }
};

Failure Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message must be copied before sqlite3_free releases it. Some failures set no message,
    // and then the code's general description stands in.
    Failure f{rc, err ? err : (rc == SQLITE_OK ? "" : sqlite3_errstr(rc))};
    sqlite3_free(err);
    return f;
}

// A file that fails this check is not ours to use; anything it reports is damage.
Failure QuickCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    // The argument 1 stops the check at its first problem. A sound file answers with the single
    // row "ok"; a file that is no database fails with an error code instead.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
    rc = sqlite3_step(st);
    Failure f;
    if (rc != SQLITE_ROW) {
        f = {rc, sqlite3_errmsg(db)};
    } else {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string_view result = text ? text : "";
        if (result != "ok") {
            // The report spans lines; keep the log to one.
            std::string flat(result);
            for (char& c : flat)
                if (c == '\n') c = ' ';
            f = {SQLITE_CORRUPT, std::move(flat)};
        }
    }
    sqlite3_finalize(st);
    return f;
}

// A kv table whose key is not its primary key takes a new row on every save and
// reads back the oldest: progress would never stick, so it is not a save file.
Failure KeyCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    // Table info has one row per column, with pk 0 outside the key or else the 1-based place in
    // it. The expected table gives 1 and 1, while PRIMARY KEY(key, kind) gives 2 and 1 and is
    // refused. Without rows SUM is NULL, which COALESCE turns into 0.
    int rc = sqlite3_prepare_v2(db,
                                "SELECT COALESCE(SUM(pk > 0), 0), COALESCE(SUM(name = 'key' AND pk = 1), 0) "
                                "FROM pragma_table_info('kv')",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
    Failure f;
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) f = {rc, sqlite3_errmsg(db)};
    else if (sqlite3_column_int(st, 0) != 1 || sqlite3_column_int(st, 1) != 1)
        f = {SQLITE_ERROR, "its table has no primary key on its keys"};
    sqlite3_finalize(st);
    return f;
}

// SQLITE_STATIC means SQLite keeps the pointer without copying, so the key's bytes must stay alive
// until Run has stepped the statement and cleared its bindings.
void BindKey(sqlite3_stmt* st, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(st, 1, key.data() ? key.data() : "", int(key.size()), SQLITE_STATIC);
}

// UTC to the second, so the text does not depend on the local time zone. Two calls within one
// second give the same text, and MoveAside adds a number when that name is taken.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    auto s = p.native();
    s += suffix;
    return s;
}

// Stores the failure only when there is one, so OpenFile can chain steps with && and keep the
// first failure while the later steps are skipped.
bool SetupFailed(const Failure& f, Failure& out) {
    if (!f) return false;
    out = f;
    return true;
}

} // namespace

const char* SaveKindName(SaveKind kind) {
    switch (kind) {
    case SaveKind::Int: return "int";
    case SaveKind::Float: return "float";
    case SaveKind::Bool: return "bool";
    case SaveKind::DateTime: return "date-time";
    case SaveKind::Enum: return "enum";
    case SaveKind::String: return "string";
    case SaveKind::Json: return "json";
    }
    // Reachable, since a kind read from a file is a plain integer cast to SaveKind.
    return "unknown";
}

SaveFile::SaveFile(std::filesystem::path path, SaveDurability durability)
    : path_(std::move(path)), durability_(durability) {}

SaveFile::~SaveFile() { CloseDb(); }

// Statements are finalized first because sqlite3_close refuses a connection that still has some.
// Null statements are ignored, so this also cleans up after a PrepareAll that stopped halfway.
void SaveFile::CloseDb() {
    for (auto*& st : stmts_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Also clears both flags, so the next access tries the file again even after an in-memory session,
// whose values are gone with the connection.
void SaveFile::Close() {
    CloseDb();
    inMemory_ = false;
    failing_ = false;
}

bool SaveFile::EnsureOpen() {
    if (db_) return true;
    OpenFile();
    // Looks at db_ and not at OpenFile's result, which is false even when the in-memory store took
    // over and can be used.
    return db_ != nullptr;
}

bool SaveFile::IsDamageCode(int rc) const {
    // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool SaveFile::OpenFile() {
    std::error_code ec;
    // A bare file name has no folder to create. A folder that already exists is not an error.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        OpenInMemory("cannot create its folder: " + ec.message());
        return false;
    }

    // The second round runs only after the file was moved aside, and then opens a new one at the
    // same path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still hands back a connection that carries the message and has
            // to be closed; it is null when SQLite could not allocate one.
            std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            OpenInMemory(why);
            return false;
        }
        // Waits up to two seconds for another connection's lock before a call fails as busy.
        sqlite3_busy_timeout(db, 2000);

        // Check before changing anything, so a file moved aside keeps its bytes. A
        // readable database whose table has another shape is not a save file either.
        Failure failure;
        bool foreign = false;
        if (!SetupFailed(QuickCheck(db), failure)) {
            // Ownership passes to the member so PrepareAll and CloseDb can work on it. The local
            // is nulled so that the sqlite3_close below does nothing; after a failed check it
            // still closes the connection.
            db_ = db;
            db = nullptr;
            if (!SetupFailed(Exec(db_, kCreateTable), failure) && !SetupFailed(KeyCheck(db_), failure)) {
                if (const int prc = PrepareAll(); prc != SQLITE_OK) failure = {prc, sqlite3_errmsg(db_)};
            }
            foreign = (failure.rc & 0xff) == SQLITE_ERROR;
            // In WAL mode NORMAL leaves the fsync to checkpoints, while FULL also syncs the log at
            // every commit.
            if (!failure && !SetupFailed(Exec(db_, "PRAGMA journal_mode=WAL"), failure) &&
                !SetupFailed(Exec(db_, durability_ == SaveDurability::Power ? "PRAGMA synchronous=FULL"
                                                                            : "PRAGMA synchronous=NORMAL"),
                             failure))
                return true;
            CloseDb();
        }
        sqlite3_close(db);

        // Other failures, such as a locked file or missing rights, say nothing against the
        // contents, so the file stays where it is. When MoveAside fails it has already switched to
        // memory.
        if (attempt == 0 && (IsDamageCode(failure.rc) || foreign)) {
            if (!MoveAside(failure.message)) return false;
            continue;
        }
        OpenInMemory(failure.message);
        return false;
    }
    return false;
}

// An empty reason means the caller has logged the problem already. If even this database cannot be
// set up, db_ stays null and each operation fails in EnsureOpen.
void SaveFile::OpenInMemory(std::string_view why) {
    if (!why.empty())
        Log::Error("save file ", path_.string(), " cannot be used (", why,
                   "); values saved this session will not be kept");
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || Exec(db, kCreateTable)) {
        sqlite3_close(db);
        return;
    }
    db_ = db;
    if (PrepareAll() != SQLITE_OK) {
        CloseDb();
        return;
    }
    inMemory_ = true;
}

// Stops at the first error and leaves the statements prepared so far in stmts_ for CloseDb. The
// persistent flag tells SQLite that they will be kept and reused.
int SaveFile::PrepareAll() {
    for (int i = 0; i < int(Stmt::Count); ++i) {
        const int rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The connection must be closed before this call. True means path_ is free for a new file; false
// means the store now runs in memory, if that could be opened.
bool SaveFile::MoveAside(std::string_view reason) {
    const std::string stamp = ".corrupt-" + Timestamp();
    auto aside = WithSuffix(path_, stamp);
    std::error_code ec;
    // When the stamped name is taken, tries it with -1, -2 and so on up to -999.
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = WithSuffix(path_, stamp + "-" + std::to_string(n));

    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        Log::Error("save file ", path_.string(), " is damaged (", reason, ") and could not be moved aside (",
                   ec.message(), "); values saved this session will not be kept");
        OpenInMemory({});
        return false;
    }
    // The journal belongs to the damaged file: keep it with it, and never let it be
    // replayed into the fresh one.
    std::error_code ignored;
    auto wal = WithSuffix(path_, "-wal");
    if (std::filesystem::exists(wal, ignored)) std::filesystem::rename(wal, WithSuffix(aside, "-wal"), ignored);
    // The -shm file is only an index into the WAL, which SQLite can rebuild, so it is not kept.
    std::filesystem::remove(WithSuffix(path_, "-shm"), ignored);
    std::filesystem::remove(WithSuffix(path_, "-journal"), ignored);

    Log::Error("save file ", path_.string(), " is damaged (", reason, "); moved it to ", aside.string(),
               " and starting empty");
    return true;
}

bool SaveFile::OnStepFailed(int rc, std::string_view what, std::string_view key) {
    if (!inMemory_ && IsDamageCode(rc)) {
        // Read before CloseDb, since the message belongs to the connection.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseDb();
        MoveAside(reason);
        // True whatever MoveAside answered: Run's next round either opens a fresh file or uses the
        // in-memory store.
        return true;
    }
    // A full disk fails every write until space is freed; say so once, not per frame.
    if (!failing_)
        Log::Error("save file ", path_.string(), ": ", what, " of '", key, "' failed: ",
                   db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    failing_ = true;
    return false;
}

sqlite3_stmt* SaveFile::Prepared(Stmt which) { return stmts_[int(which)]; }

// A single step is enough, because the key is unique and a select finds at most one row. Returns
// true for a select without a match too, so callers learn about a row only through onRow.
template <class Bind, class OnRow>
bool SaveFile::Run(Stmt which, std::string_view key, const char* what, Bind&& bind, OnRow&& onRow) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureOpen()) return false;
        sqlite3_stmt* st = Prepared(which);
        if (which != Stmt::Clear) BindKey(st, key);
        bind(st);
        const int rc = sqlite3_step(st);
        // The row must be read before the reset, which invalidates its column pointers. The reset
        // also ends the read that a select leaves open by stopping at its row.
        if (rc == SQLITE_ROW) onRow(st);
        sqlite3_reset(st);
        // Drops the pointers to the caller's key and value, which may not live past this call.
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            // Only a write shows the disk takes bytes again; reads succeed on a full disk.
            if (which != Stmt::Select) failing_ = false;
            return true;
        }
        if (!OnStepFailed(rc, what, key)) return false;
    }
    return false;
}

// bindValue fills parameter 3. The upsert replaces the whole row, so storing a string under a key
// that held an int changes its kind as well.
template <class F> bool SaveFile::Write(std::string_view key, SaveKind kind, F&& bindValue) {
    // Without a file the value still lives for this session, but it is not saved.
    return Run(Stmt::Upsert, key, "write", [&](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, int(kind));
        bindValue(st);
    }, [](sqlite3_stmt*) {}) && !inMemory_;
}

// Gives false for a missing key, another kind or a failed step, and calls readValue only when the
// kinds match.
template <class F> bool SaveFile::Read(std::string_view key, SaveKind kind, F&& readValue) {
    bool found = false;
    Run(Stmt::Select, key, "read", [](sqlite3_stmt*) {}, [&](sqlite3_stmt* st) {
        const auto stored = SaveKind(sqlite3_column_int(st, 0));
        found = stored == kind;
        if (found)
            readValue(st);
        else
            Log::Warning("save key '", key, "' holds a ", SaveKindName(stored), ", read as a ", SaveKindName(kind),
                         "; using the default");
    });
    return found;
}

void SaveFile::ReportShapeMismatch(std::string_view key, std::string_view what) {
    Log::Warning("save key '", key, "' does not read as the requested type (", what, "); using the default");
}

bool SaveFile::SetInt(std::string_view key, int32_t value) {
    return Write(key, SaveKind::Int, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}
bool SaveFile::SetFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL; GetFloat maps NULL back.
    return Write(key, SaveKind::Float, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, double(value)); });
}
bool SaveFile::SetBool(std::string_view key, bool value) {
    return Write(key, SaveKind::Bool, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value ? 1 : 0); });
}
bool SaveFile::SetDateTime(std::string_view key, SaveTime value) {
    // Nanoseconds whatever the clock's own tick: 1.5 s after the epoch is stored as 1500000000.
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(value.time_since_epoch()).count();
    return Write(key, SaveKind::DateTime, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, ns); });
}
bool SaveFile::SetEnumValue(std::string_view key, int64_t value) {
    return Write(key, SaveKind::Enum, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, value); });
}
bool SaveFile::SetString(std::string_view key, std::string_view value) {
    return Write(key, SaveKind::String, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data() ? value.data() : "", int(value.size()), SQLITE_STATIC);
    });
}
bool SaveFile::SetJson(std::string_view key, const nlohmann::json& value) {
    std::string text;
    try {
        // dump throws on strings that are not valid UTF-8. It runs before the write, so the key
        // then keeps its earlier value.
        text = value.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("save key '", key, "' not written: ", e.what());
        return false;
    }
    return Write(key, SaveKind::Json, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, text.data(), int(text.size()), SQLITE_STATIC);
    });
}

std::optional<int32_t> SaveFile::GetInt(std::string_view key) {
    std::optional<int32_t> out;
    Read(key, SaveKind::Int, [&](sqlite3_stmt* st) { out = sqlite3_column_int(st, 1); });
    return out;
}
std::optional<float> SaveFile::GetFloat(std::string_view key) {
    std::optional<float> out;
    Read(key, SaveKind::Float, [&](sqlite3_stmt* st) {
        // NULL here is a stored NaN, not a missing key, which never reaches this lambda. Other
        // floats survive the trip through double exactly.
        out = sqlite3_column_type(st, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                        : float(sqlite3_column_double(st, 1));
    });
    return out;
}
std::optional<bool> SaveFile::GetBool(std::string_view key) {
    std::optional<bool> out;
    Read(key, SaveKind::Bool, [&](sqlite3_stmt* st) { out = sqlite3_column_int(st, 1) != 0; });
    return out;
}
std::optional<SaveTime> SaveFile::GetDateTime(std::string_view key) {
    std::optional<SaveTime> out;
    Read(key, SaveKind::DateTime, [&](sqlite3_stmt* st) {
        // Casting to a coarser clock tick truncates: with microsecond ticks 1500 ns reads back as
        // 1 microsecond.
        out = SaveTime(std::chrono::duration_cast<SaveClock::duration>(
            std::chrono::nanoseconds(sqlite3_column_int64(st, 1))));
    });
    return out;
}
std::optional<int64_t> SaveFile::GetEnumValue(std::string_view key) {
    std::optional<int64_t> out;
    Read(key, SaveKind::Enum, [&](sqlite3_stmt* st) { out = sqlite3_column_int64(st, 1); });
    return out;
}
std::optional<std::string> SaveFile::GetString(std::string_view key) {
    std::optional<std::string> out;
    Read(key, SaveKind::String, [&](sqlite3_stmt* st) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The byte count is asked for after the text, as fetching the text may convert the value.
        // The characters are copied because SQLite's buffer ends with the reset.
        out.emplace(text ? text : "", size_t(sqlite3_column_bytes(st, 1)));
    });
    return out;
}
std::optional<nlohmann::json> SaveFile::GetJson(std::string_view key) {
    std::optional<nlohmann::json> out;
    Read(key, SaveKind::Json, [&](sqlite3_stmt* st) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // Parsing without exceptions keeps a bad text from unwinding through Run before it has
        // reset the statement.
        auto j = nlohmann::json::parse(text ? text : "", nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded())
            ReportShapeMismatch(key, "stored text is not JSON");
        else
            out = std::move(j);
    });
    return out;
}

// Accepts whatever kind is stored and logs no mismatch, so Has is true for a key that a getter of
// another kind would refuse.
std::optional<SaveKind> SaveFile::KindOf(std::string_view key) {
    std::optional<SaveKind> kind;
    Run(Stmt::Select, key, "read", [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* st) { kind = SaveKind(sqlite3_column_int(st, 0)); });
    return kind;
}

// Deleting a missing key also succeeds. Unlike Write, the result does not tell a file from the
// in-memory store.
bool SaveFile::Delete(std::string_view key) {
    return Run(Stmt::Delete, key, "delete", [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

bool SaveFile::Clear() {
    return Run(Stmt::Clear, {}, "clear", [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

bool SaveFile::DeleteFile() {
    // The connection has to go first, so that the next access opens a new file and not the removed
    // one.
    Close();
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        // A file that does not exist sets no error. After a failure the loop goes on, so the
        // remaining files are still tried.
        std::filesystem::remove(WithSuffix(path_, suffix), ec);
        if (ec) {
            Log::Error("cannot delete save file ", WithSuffix(path_, suffix).string(), ": ", ec.message());
            ok = false;
        }
    }
    return ok;
}

} // namespace engine
