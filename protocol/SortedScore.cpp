/*
 * Writes and reads one ranking line as four separated values; "7:120:1:O" gives player 7, score
 * 120, rank 1, winner "O".
 */
#include "protocol/SortedScore.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"

namespace kerno {

std::string SortedScore::Serialize() const {
    const std::string& sep = DataManager::MSG_SEP_SCORE;
    return std::to_string(player_id) + sep + std::to_string(score) + sep + std::to_string(rank) + sep +
           isWinner;
}

bool SortedScore::DeSerialize(std::string_view text) {
    std::vector<std::string> pieces = TextFields::Split(text, DataManager::MSG_SEP_SCORE[0]);
    // Checked before the first assignment, so a short text leaves the record as it was. Pieces
    // after the fourth are ignored.
    if (pieces.size() < 4) {
        Log::w("SortedScore DeSerialize Error on " + std::string(text), 5);
        return false;
    }
    player_id = TextFields::IntOrZero(pieces[0]);
    score = TextFields::IntOrZero(pieces[1]);
    rank = TextFields::IntOrZero(pieces[2]);
    isWinner = pieces[3];
    return true;
}

} // namespace kerno
