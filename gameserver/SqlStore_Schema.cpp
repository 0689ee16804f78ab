// Schema versions and their migrations. Each step runs in its own transaction with the version it
// reaches; a database at a version newer than this program's is refused.
#include "base/Log.h"
#include "gameserver/SqlStore.h"
#include "protocol/TextFields.h"

#include <string>
#include <vector>

namespace kerno {

namespace {

// {ID}: an integer key the database numbers itself; {BIGID}: the same, 64 bits.
const std::vector<std::string> Migrations = {
    // 1: accounts, statistics, games, pictures
    R"(
CREATE TABLE accounts (
    id {ID},
    nickname TEXT NOT NULL,
    nickname_key TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL DEFAULT '',
    email_key TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL,
    sex TEXT NOT NULL DEFAULT '',
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    country_code TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    avatar_file TEXT NOT NULL DEFAULT '',
    avatar_type TEXT NOT NULL DEFAULT '',
    money INTEGER NOT NULL DEFAULT 0,
    levels TEXT NOT NULL DEFAULT '',
    signed_up INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    last_login_at TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX accounts_email_key ON accounts (email_key) WHERE email_key <> '';
CREATE TABLE stats (
    account_id INTEGER NOT NULL,
    game_type INTEGER NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    games INTEGER NOT NULL DEFAULT 0,
    won INTEGER NOT NULL DEFAULT 0,
    lost INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account_id, game_type)
);
CREATE TABLE games (
    id {BIGID},
    room_id INTEGER NOT NULL,
    game_type INTEGER NOT NULL,
    started_at TEXT NOT NULL,
    ended_at TEXT NOT NULL DEFAULT '',
    winner_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE game_seats (
    game_id BIGINT NOT NULL,
    seat INTEGER NOT NULL,
    player_id INTEGER NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    game_rank INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (game_id, seat)
);
CREATE INDEX game_seats_player ON game_seats (player_id);
CREATE TABLE game_hands (
    game_id BIGINT NOT NULL,
    hand_no INTEGER NOT NULL,
    deal_seed TEXT NOT NULL,
    total1 INTEGER NOT NULL,
    total2 INTEGER NOT NULL,
    total3 INTEGER NOT NULL,
    total4 INTEGER NOT NULL,
    PRIMARY KEY (game_id, hand_no)
);
CREATE TABLE pictures (
    account_id INTEGER NOT NULL,
    type TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (account_id, type, name)
);
)",
    // 2: friends and likes, blocks, private chat; every account's total score over all games, and the
    // indexes the leaderboards rank by
    R"(
CREATE TABLE friends (
    owner_id INTEGER NOT NULL,
    friend_id INTEGER NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    likes INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (owner_id, friend_id)
);
CREATE INDEX friends_friend ON friends (friend_id);
CREATE TABLE blocks (
    owner_id INTEGER NOT NULL,
    blocked_id INTEGER NOT NULL,
    PRIMARY KEY (owner_id, blocked_id)
);
CREATE TABLE chat_messages (
    id {BIGID},
    sender_id INTEGER NOT NULL,
    target_id INTEGER NOT NULL,
    sent_at TEXT NOT NULL,
    text TEXT NOT NULL,
    unread INTEGER NOT NULL DEFAULT 1,
    sender_hidden INTEGER NOT NULL DEFAULT 0,
    target_hidden INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX chat_sender ON chat_messages (sender_id, target_id);
CREATE INDEX chat_target ON chat_messages (target_id, sender_id);
CREATE INDEX chat_unread ON chat_messages (target_id, unread);
ALTER TABLE accounts ADD COLUMN total_score INTEGER NOT NULL DEFAULT 0;
UPDATE accounts SET total_score = COALESCE((SELECT SUM(score) FROM stats WHERE account_id = accounts.id), 0);
CREATE INDEX accounts_total ON accounts (total_score);
CREATE INDEX accounts_country_total ON accounts (country_code, total_score);
CREATE INDEX accounts_city_total ON accounts (country_code, city, total_score);
CREATE INDEX accounts_sex_total ON accounts (sex, total_score);
CREATE INDEX stats_rank ON stats (game_type, score);
)",
    // 3: how many accounts hold each score and each band of scores on every leaderboard
    R"(
CREATE TABLE rank_counts (
    game_type INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    filter1 TEXT NOT NULL,
    filter2 TEXT NOT NULL,
    width INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    n INTEGER NOT NULL,
    PRIMARY KEY (game_type, kind, filter1, filter2, width, slot)
);
{RECOUNT})",
};

// Replaces each occurrence of token in place. The search resumes behind the inserted text, so a
// replacement that itself holds the token is not expanded again and the loop ends. The token must
// not be empty, since an empty one is found at every position.
void ReplaceAll(std::string& text, std::string_view token, std::string_view by) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

} // namespace

// Version n is reached by Migrations[n - 1], so the length of the list is the newest version:
// three entries make it 3. Add new steps at the end only; a database that has passed a step does
// not run it again, so moving or editing an old entry would leave existing databases different
// from new ones.
int Store::LatestSchemaVersion() {
    return static_cast<int>(Migrations.size());
}

// Turns a migration into the SQL of the connected database: "id {ID}," becomes "id INTEGER PRIMARY
// KEY AUTOINCREMENT," on SQLite and "id SERIAL PRIMARY KEY," on PostgreSQL.
std::string SqlStore::SchemaText(std::string_view sql) const {
    std::string text(sql);
    const bool sqlite = dialect == Dialect::Sqlite;
    ReplaceAll(text, "{ID}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "SERIAL PRIMARY KEY");
    // SQLite integers hold 64 bits already, so both key tokens get the same text there. The braces
    // keep the tokens apart: "{ID}" does not match inside "{BIGID}".
    ReplaceAll(text, "{BIGID}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY");
    // Put in last, so the recount script's own text does not go through the two replacements
    // above.
    ReplaceAll(text, "{RECOUNT}", RecountScript());
    return text;
}

// Gives -1 when the version cannot be read, which makes Migrate stop without changing anything.
// Needs the "schema_version" statement that Migrate prepares.
int SqlStore::ReadVersion() {
    Result r = Run("schema_version", {});
    // MAX over an empty table still gives one row, holding NULL, so a new database does not count
    // as a failed read here.
    if (r.status != Result::Status::Ok || r.rows.empty()) return -1;
    return TextFields::IntOrZero(r.rows[0][0]);
}

// Goes up one version per pass and reads the version again each time. From version 1 of 3, the
// first pass runs Migrations[1] and records 2, the second runs Migrations[2] and records 3, and
// the third finds nothing left and returns true. Steps committed before a failure stay, so the
// next start goes on from there.
bool SqlStore::Migrate() {
    // The table has to exist before the two statements are prepared, because preparing them looks
    // it up. IF NOT EXISTS leaves the table of an existing database alone.
    if (!RunScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)") ||
        !Prepare("schema_version", "SELECT MAX(version) FROM schema_version") ||
        !Prepare("schema_version_add", "INSERT INTO schema_version (version) VALUES ($1)"))
        return false;
    for (;;) {
        // Read and step under one transaction, so two servers starting together migrate once.
        if (!Begin()) return false;
        // In PostgreSQL two open transactions could both read the same version. This lock
        // conflicts with itself, so a second server waits here until the first has ended its step.
        // SQLite needs no such lock: its Begin already takes the only write lock.
        if (dialect == Dialect::Postgres && !RunScript("LOCK TABLE schema_version IN EXCLUSIVE MODE")) {
            Rollback();
            return false;
        }
        // Must come after the lock; a version read earlier could be out of date by the time the
        // step runs.
        int current = ReadVersion();
        // Past this check current lies between 0 and the latest version, which keeps the index
        // into Migrations below within range.
        if (current < 0 || current > LatestSchemaVersion()) {
            Rollback();
            // A failed read gives -1 and says nothing about the version, so it does not get this
            // message.
            if (current > 0)
                Log::w("Store: the database's schema version " + std::to_string(current) +
                           " is newer than this program's " + std::to_string(LatestSchemaVersion()),
                       5);
            return false;
        }
        // Nothing was written in this pass, so the rollback only ends the transaction and gives up
        // its lock. The version member is set here alone in this method, once the schema is
        // complete.
        if (current == LatestSchemaVersion()) {
            Rollback();
            version = current;
            return true;
        }
        // Versions count from 1 and the list from 0: at version 2, next is 3 and the step is
        // Migrations[2].
        const int next = current + 1;
        // The order matters: the step's script, then the row with its version, then the commit,
        // each only if the one before succeeded. Rows are added and not overwritten, which is why
        // the version is read with MAX.
        if (!RunScript(SchemaText(Migrations[next - 1])) ||
            Run("schema_version_add", {std::int64_t{next}}).status != Result::Status::Ok || !Commit()) {
            // Both databases can undo CREATE and ALTER within a transaction, so a step that fails
            // halfway leaves neither tables nor a version row behind.
            Rollback();
            Log::w("Store: the migration to schema version " + std::to_string(next) + " failed", 5);
            return false;
        }
        Log::w("Store: schema version " + std::to_string(next), 6);
    }
}

} // namespace kerno
