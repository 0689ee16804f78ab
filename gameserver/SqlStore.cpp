/*
 * Stores accounts, statistics, games and picture names through named SQL statements. Setup
 * migrates the schema and prepares the statements; after that each public method takes the store's
 * lock, runs statements by name with Run and turns the text columns of the rows into records.
 * Changes that touch several tables run in InTransaction, whose body returns false to give up.
 * Writes that can change a ranking call LockRanks first, then MoveRanks with -1 before the change
 * and +1 after it, so that the counts follow the data.
 */
#include "gameserver/SqlStore.h"

#include "base/Log.h"
#include "protocol/TextFields.h"

#include <charconv>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <utility>

namespace kerno {

namespace {

// AccountFromRow reads these columns by position, so a column added, removed or moved here needs
// the same change there. The string must also stay above Queries, which is built from it:
// variables of one source file are initialized in the order they are defined.
const std::string AccountColumns =
    "id, nickname, password_hash, sex, first_name, last_name, country_code, country, city, email, "
    "avatar_file, avatar_type, created_at, money, signed_up, levels, updated_at, last_login_at";

// Every statement the store runs, by name; prepared once connected.
const std::vector<std::pair<std::string, std::string>> Queries = {
    {"account_insert",
     "INSERT INTO accounts (nickname, nickname_key, email, email_key, password_hash, sex, first_name, "
     "last_name, country_code, country, city, avatar_file, avatar_type, money, levels, signed_up, "
     "created_at, "
     "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18) "
     "RETURNING id"},
    {"account_by_id", "SELECT " + AccountColumns + " FROM accounts WHERE id = $1"},
    {"account_by_nickname", "SELECT " + AccountColumns + " FROM accounts WHERE nickname_key = $1"},
    {"account_by_email",
     "SELECT " + AccountColumns + " FROM accounts WHERE email_key = $1 AND email_key <> ''"},
    {"account_update",
     "UPDATE accounts SET nickname = $2, nickname_key = $3, email = $4, email_key = $5, sex = $6, "
     "first_name = $7, last_name = $8, country_code = $9, country = $10, city = $11, avatar_file = $12, "
     "avatar_type = $13, money = $14, levels = $15, signed_up = $16, updated_at = $17 WHERE id = $1 "
     "RETURNING id"},
    {"account_set_hash", "UPDATE accounts SET password_hash = $2 WHERE id = $1 RETURNING id"},
    {"account_set_login", "UPDATE accounts SET last_login_at = $2 WHERE id = $1 RETURNING id"},
    {"account_delete", "DELETE FROM accounts WHERE id = $1 RETURNING id"},
    {"stats_delete", "DELETE FROM stats WHERE account_id = $1"},
    {"pictures_delete", "DELETE FROM pictures WHERE account_id = $1"},
    {"seats_forget", "UPDATE game_seats SET player_id = 0 WHERE player_id = $1"},
    {"winner_forget", "UPDATE games SET winner_id = 0 WHERE winner_id = $1"},
    {"stats_of",
     "SELECT game_type, score, games, won, lost FROM stats WHERE account_id = $1 ORDER BY game_type"},
    // Statistics of a deleted account are not brought back by a game that ends after the deletion.
    {"stats_add",
     "INSERT INTO stats (account_id, game_type, score, games, won, lost) SELECT CAST($1 AS INTEGER), "
     "CAST($2 AS INTEGER), CAST($3 AS INTEGER), CAST($4 AS INTEGER), CAST($5 AS INTEGER), CAST($6 AS "
     "INTEGER) "
     "WHERE EXISTS (SELECT 1 FROM accounts WHERE id = CAST($1 AS INTEGER)) ON CONFLICT (account_id, "
     "game_type) "
     "DO UPDATE SET score = stats.score + excluded.score, games = stats.games + excluded.games, "
     "won = stats.won + excluded.won, lost = stats.lost + excluded.lost"},
    {"game_insert", "INSERT INTO games (room_id, game_type, started_at) VALUES ($1, $2, $3) RETURNING id"},
    {"seat_insert", "INSERT INTO game_seats (game_id, seat, player_id) VALUES ($1, $2, $3)"},
    {"hand_insert", "INSERT INTO game_hands (game_id, hand_no, deal_seed, total1, total2, total3, total4) "
                    "SELECT CAST($1 AS BIGINT), CAST($2 AS INTEGER), CAST($3 AS TEXT), CAST($4 AS INTEGER), "
                    "CAST($5 AS INTEGER), "
                    "CAST($6 AS INTEGER), CAST($7 AS INTEGER) WHERE EXISTS (SELECT 1 FROM games WHERE id = "
                    "CAST($1 AS BIGINT) "
                    "AND ended_at = '') RETURNING hand_no"},
    {"game_finish",
     "UPDATE games SET ended_at = $2, winner_id = $3 WHERE id = $1 AND ended_at = '' RETURNING id"},
    {"seat_finish",
     "UPDATE game_seats SET player_id = $3, score = $4, game_rank = $5 WHERE game_id = $1 AND seat = $2"},
    {"game_by_id", "SELECT room_id, game_type, started_at, ended_at, winner_id FROM games WHERE id = $1"},
    {"seats_of", "SELECT seat, player_id, score, game_rank FROM game_seats WHERE game_id = $1 ORDER BY seat"},
    {"hands_of", "SELECT hand_no, deal_seed, total1, total2, total3, total4 FROM game_hands WHERE game_id = "
                 "$1 ORDER BY hand_no"},
    {"picture_insert",
     "INSERT INTO pictures (account_id, type, name) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},
    {"pictures_of", "SELECT type, name FROM pictures WHERE account_id = $1 ORDER BY type, name"},
};

// For columns that fit an int. Game ids are BIGINT and go through Int64 directly, so that they are
// not narrowed.
int Int(const std::string& text) {
    return static_cast<int>(SqlStore::Int64(text));
}

AccountRecord AccountFromRow(const std::vector<std::string>& c) {
    AccountRecord a;
    PlayerData& p = a.profile;
    p.Id = Int(c[0]);
    p.NickName = c[1];
    a.passwordHash = c[2];
    p.PlayerSex = c[3];
    p.PlayerFirstName = c[4];
    p.PlayerLastName = c[5];
    p.PlayerCountryCode = c[6];
    p.PlayerCountry = c[7];
    p.PlayerCity = c[8];
    p.PlayerEMAIL = c[9];
    p.PlayerAvatarFileName = c[10];
    p.PlayerAvatarType = c[11];
    p.DateFirstConnexion = c[12];
    p.PlayerMoney = Int(c[13]);
    p.isServerSingUpDone = Int(c[14]) != 0;
    p.PlayerLevels = c[15];
    p.LastUpdate = c[16];
    a.lastLoginAt = c[17];
    return a;
}

} // namespace

// Text that does not start with a number, an empty column and a number too large for 64 bits leave
// the value at 0. Reading stops at the first character that is no digit, so "12x" gives 12.
std::int64_t SqlStore::Int64(std::string_view column) {
    std::int64_t value = 0;
    std::from_chars(column.data(), column.data() + column.size(), value);
    return value;
}

// The form in which nicknames and e-mails are compared: NFKC normalization with case folding, so
// "ALI", "Ali" and "ali" all give "ali". If ICU cannot supply or run the normalizer, plain case
// folding is used. The keys are stored with the accounts, so after a change to this folding the
// look-ups would no longer find rows whose stored key differs.
std::string SqlStore::CaseKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::UnicodeString folded = U_SUCCESS(status) ? fold->normalize(unicode, status) : unicode.foldCase();
    if (U_FAILURE(status)) folded = unicode.foldCase();
    std::string key;
    folded.toUTF8String(key);
    return key;
}

// The schema comes first because the statements name its tables and columns. The first failure
// ends the set-up. Statements used below but not listed above, such as "account_total_add" and
// "friends_forget", have to come from CommunityQueries.
bool SqlStore::Setup() {
    if (!Migrate()) return false;
    for (const auto& [name, sql] : Queries)
        if (!Prepare(name, sql)) return false;
    for (const auto& [name, sql] : CommunityQueries())
        if (!Prepare(name, sql)) return false;
    return true;
}

int SqlStore::SchemaVersion() {
    std::lock_guard guard(lock);
    return version;
}

// Gives the new id, 0 when a constraint of the table refuses the row, such as a nickname already
// taken, and -1 on other failures.
int SqlStore::CreateAccount(const AccountRecord& account) {
    std::lock_guard guard(lock);
    const PlayerData& p = account.profile;
    // Kept outside the transaction body so that its status can still be read afterwards, to tell a
    // refused row from a failed transaction.
    Result r;
    const bool done = InTransaction([&] {
        if (!LockRanks()) return false;
        r = Run("account_insert",
                {p.NickName, CaseKey(p.NickName), p.PlayerEMAIL, CaseKey(p.PlayerEMAIL), account.passwordHash,
                 p.PlayerSex, p.PlayerFirstName, p.PlayerLastName, p.PlayerCountryCode, p.PlayerCountry,
                 p.PlayerCity, p.PlayerAvatarFileName, p.PlayerAvatarType, std::int64_t{p.PlayerMoney},
                 p.PlayerLevels, std::int64_t{p.isServerSingUpDone ? 1 : 0}, p.DateFirstConnexion,
                 p.LastUpdate});
        // The account is counted on the boards after the insert, since its id is known just then.
        // There is no -1 step, as a new account was not counted before.
        return r.status == Result::Status::Ok && !r.rows.empty() && MoveRanks(Int(r.rows[0][0]), -1, +1);
    });
    if (r.status == Result::Status::Constraint) return 0;
    return done ? Int(r.rows[0][0]) : -1;
}

// The key must already be in the form of the query's column: an id, or text passed through
// CaseKey. A failed query and a missing account both give nullopt.
std::optional<AccountRecord> SqlStore::FindOne(const std::string& query, const Param& key) {
    std::lock_guard guard(lock);
    Result r = Run(query, {key});
    if (r.status != Result::Status::Ok || r.rows.empty()) return std::nullopt;
    return AccountFromRow(r.rows[0]);
}

std::optional<AccountRecord> SqlStore::FindAccount(int id) {
    return FindOne("account_by_id", std::int64_t{id});
}

std::optional<AccountRecord> SqlStore::FindAccountByNickname(std::string_view nickname) {
    return FindOne("account_by_nickname", CaseKey(nickname));
}

std::optional<AccountRecord> SqlStore::FindAccountByEmail(std::string_view email) {
    // Accounts without an e-mail share the same blank key, so a blank search must not pick one of
    // them. The statement has the same condition on its side.
    if (email.empty()) return std::nullopt;
    return FindOne("account_by_email", CaseKey(email));
}

// Writes the whole profile over the stored one, except for the password hash, the creation time
// and the last log-in, which the statement leaves alone. Taken means a constraint refused the new
// values; Failed also covers an id without an account, for which RETURNING gives no row.
Store::Write SqlStore::UpdateProfile(const PlayerData& p) {
    std::lock_guard guard(lock);
    Result r;
    // The country, city and gender boards the account is counted on may change with it.
    const bool done = InTransaction([&] {
        // The account has to be taken off its boards while the old row is still there. Once the
        // update has run, the old country, city and gender can no longer be read from it.
        if (!LockRanks() || !MoveRanks(p.Id, -1, -1)) return false;
        r = Run("account_update",
                {std::int64_t{p.Id}, p.NickName, CaseKey(p.NickName), p.PlayerEMAIL, CaseKey(p.PlayerEMAIL),
                 p.PlayerSex, p.PlayerFirstName, p.PlayerLastName, p.PlayerCountryCode, p.PlayerCountry,
                 p.PlayerCity, p.PlayerAvatarFileName, p.PlayerAvatarType, std::int64_t{p.PlayerMoney},
                 p.PlayerLevels, std::int64_t{p.isServerSingUpDone ? 1 : 0}, p.LastUpdate});
        return r.status == Result::Status::Ok && !r.rows.empty() && MoveRanks(p.Id, -1, +1);
    });
    if (r.status == Result::Status::Constraint) return Write::Taken;
    return done ? Write::Done : Write::Failed;
}

// The statement returns the id of the row it changed, so an unknown account gives no row and false
// rather than a silent success.
bool SqlStore::SetPasswordHash(int id, std::string_view hash) {
    std::lock_guard guard(lock);
    Result r = Run("account_set_hash", {std::int64_t{id}, std::string(hash)});
    return r.status == Result::Status::Ok && !r.rows.empty();
}

bool SqlStore::SetLastLogin(int id, std::string_view when) {
    std::lock_guard guard(lock);
    Result r = Run("account_set_login", {std::int64_t{id}, std::string(when)});
    return r.status == Result::Status::Ok && !r.rows.empty();
}

// Removes the account with its statistics and picture names, and runs the community statements for
// friends, blocks and chat. Games stay for the other players: the account's seats and wins are set
// to 0 instead of being deleted. All of it happens in one transaction, so a failing step does not
// leave the account half deleted.
bool SqlStore::DeleteAccount(int id) {
    std::lock_guard guard(lock);
    const Param key = std::int64_t{id};
    bool found = false;
    bool done = InTransaction([&] {
        // Comes before the deletes, while the account's row and statistics still show where it is
        // counted.
        if (!LockRanks() || !MoveRanks(id, -1, -1)) return false;
        Result r = Run("account_delete", {key});
        found = !r.rows.empty();
        // An unknown id ends the transaction here, before the other tables are touched.
        if (r.status != Result::Status::Ok || !found) return false;
        for (const char* query : {"stats_delete", "pictures_delete", "seats_forget", "winner_forget",
                                  "friends_forget", "blocks_forget", "chat_forget"})
            if (Run(query, {key}).status != Result::Status::Ok) return false;
        return true;
    });
    return done && found;
}

std::vector<GameStats> SqlStore::LoadStats(int id) {
    std::lock_guard guard(lock);
    std::vector<GameStats> list;
    for (const Row& c : Run("stats_of", {std::int64_t{id}}).rows) {
        GameStats s;
        s.Id = id;
        s.GameCode = Int(c[0]);
        s.PlayerScore = Int(c[1]);
        s.gamesCount = Int(c[2]);
        s.gamesWon = Int(c[3]);
        s.gamesLost = Int(c[4]);
        list.push_back(s);
    }
    return list;
}

// Takes neither the lock nor a transaction itself: BeginGame and FinishGame call it inside theirs,
// and a false return makes them give up the whole game change. Each delta is added to the stored
// row, so a score of 40 with a delta of -5 becomes 35, and a first game inserts the delta as it
// is. For a deleted account "stats_add" inserts nothing, which still counts as done because just
// the status is checked.
bool SqlStore::AddStats(const std::vector<GameStats>& deltas) {
    if (deltas.empty()) return true;
    if (!LockRanks()) return false;
    // Off the boards with the old score, then both totals, then on again with the new one. The
    // game's own score and the account's total are changed together so that they do not drift
    // apart.
    for (const GameStats& d : deltas)
        if (!MoveRanks(d.Id, d.GameCode, -1) ||
            Run("stats_add",
                {std::int64_t{d.Id}, std::int64_t{d.GameCode}, std::int64_t{d.PlayerScore},
                 std::int64_t{d.gamesCount}, std::int64_t{d.gamesWon}, std::int64_t{d.gamesLost}})
                    .status != Result::Status::Ok ||
            Run("account_total_add", {std::int64_t{d.Id}, std::int64_t{d.PlayerScore}}).status !=
                Result::Status::Ok ||
            !MoveRanks(d.Id, d.GameCode, +1))
            return false;
    return true;
}

// The game, its four seats and the statistics are stored together or not at all. On failure the
// result is -1, even if the insert had already given an id.
std::int64_t SqlStore::BeginGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) {
    std::lock_guard guard(lock);
    std::int64_t id = -1;
    bool done = InTransaction([&] {
        Result r =
            Run("game_insert", {std::int64_t{game.roomId}, std::int64_t{game.gameType}, game.startedAt});
        if (r.status != Result::Status::Ok || r.rows.empty()) return false;
        id = Int64(r.rows[0][0]);
        // Seats are numbered 1-4 in the table and 0-3 in the array; LoadGame takes the 1 off
        // again.
        for (int seat = 0; seat < 4; ++seat)
            if (Run("seat_insert", {id, std::int64_t{seat + 1}, std::int64_t{game.seats[seat].playerId}})
                    .status != Result::Status::Ok)
                return false;
        return AddStats(statDeltas);
    });
    return done ? id : -1;
}

// The insert selects from a condition on the game, so a hand for an unknown or already ended game
// adds no row and gives false. The seed is stored as text, which LoadGame parses in the field's
// own type.
bool SqlStore::AddHand(std::int64_t gameId, const GameRecord::Hand& hand) {
    std::lock_guard guard(lock);
    Result r = Run("hand_insert", {gameId, std::int64_t{hand.handNo}, std::to_string(hand.dealSeed),
                                   std::int64_t{hand.totals[0]}, std::int64_t{hand.totals[1]},
                                   std::int64_t{hand.totals[2]}, std::int64_t{hand.totals[3]}});
    return r.status == Result::Status::Ok && !r.rows.empty();
}

// The statistics are added in the same transaction as the end of the game, so neither is stored
// without the other.
bool SqlStore::FinishGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) {
    std::lock_guard guard(lock);
    return InTransaction([&] {
        Result r = Run("game_finish", {game.id, game.endedAt, std::int64_t{game.winnerId}});
        // The condition on ended_at lets a game end once. A repeated call gets no row and stops
        // here, before the statistics could be added a second time.
        if (r.status != Result::Status::Ok || r.rows.empty()) return false;
        for (int seat = 0; seat < 4; ++seat) {
            const GameRecord::Seat& s = game.seats[seat];
            // The player id is written again along with score and rank, so the seat ends up with
            // the player given at the end, who may differ from the one at the start.
            if (Run("seat_finish", {game.id, std::int64_t{seat + 1}, std::int64_t{s.playerId},
                                    std::int64_t{s.score}, std::int64_t{s.rank}})
                    .status != Result::Status::Ok)
                return false;
        }
        return AddStats(statDeltas);
    });
}

std::optional<GameRecord> SqlStore::LoadGame(std::int64_t gameId) {
    std::lock_guard guard(lock);
    Result head = Run("game_by_id", {gameId});
    if (head.status != Result::Status::Ok || head.rows.empty()) return std::nullopt;
    GameRecord game;
    game.id = gameId;
    const Row& h = head.rows[0];
    game.roomId = Int(h[0]);
    game.gameType = Int(h[1]);
    game.startedAt = h[2];
    game.endedAt = h[3];
    game.winnerId = Int(h[4]);
    for (const Row& c : Run("seats_of", {gameId}).rows) {
        const int seat = Int(c[0]);
        // The seat number comes from the table, so it is checked before it is used as an index.
        if (seat >= 1 && seat <= 4) game.seats[seat - 1] = {Int(c[1]), Int(c[2]), Int(c[3])};
    }
    for (const Row& c : Run("hands_of", {gameId}).rows) {
        GameRecord::Hand hand;
        hand.handNo = Int(c[0]);
        std::from_chars(c[1].data(), c[1].data() + c[1].size(), hand.dealSeed);
        // The totals follow the hand number and the seed, so they are columns 2 to 5.
        for (int i = 0; i < 4; ++i) hand.totals[i] = Int(c[2 + i]);
        game.hands.push_back(hand);
    }
    return game;
}

// A picture already recorded is left as it is by ON CONFLICT DO NOTHING, so saving it again also
// gives true.
bool SqlStore::SavePicture(int accountId, std::string_view type, std::string_view name) {
    std::lock_guard guard(lock);
    return Run("picture_insert", {std::int64_t{accountId}, std::string(type), std::string(name)}).status ==
           Result::Status::Ok;
}

std::vector<std::string> SqlStore::PicturesOf(int accountId) {
    std::lock_guard guard(lock);
    std::vector<std::string> names;
    // Each entry is type and name joined by a slash, so type A and name b.png give "A/b.png". The
    // statement sorts them by type and then name.
    for (const Row& c : Run("pictures_of", {std::int64_t{accountId}}).rows)
        names.push_back(c[0] + "/" + c[1]);
    return names;
}

} // namespace kerno
