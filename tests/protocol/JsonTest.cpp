/*
 * Checks the JSON text of player profiles, game statistics and geolocation answers, written and
 * read back where both directions exist. Profiles and statistics that cannot be read come back as
 * default records, whereas a geolocation answer comes back as an optional without a value.
 * LogCapture collects the log lines, which is how the tests see that a fallback was reported.
 */
#include "protocol/Json.h"

#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Several fields are left unset so that the written form shows their defaults, while the quote in
// the password and the Arabic name exercise escaping and UTF-8.
PlayerData Sami() {
    PlayerData p;
    p.Id = 1002;
    p.NickName = "سامي";
    p.Password = "pa\"ss";
    p.PlayerSex = "H";
    p.PlayerCountryCode = "LB";
    p.PlayerEMAIL = "sami@mail.com";
    // Set explicitly because the default is the current time, which would change the expected text
    // on each run.
    p.DateFirstConnexion = "20260314 14:03:09";
    p.PlayerMoney = -5;
    p.isServerSingUpDone = true;
    p.PlayerLevels = "3";
    p.LastUpdate = "20260315 09:00:00";
    return p;
}

TEST(JsonTest, PlayerDataIsOneCompactObjectInDeclarationOrder) {
    EXPECT_EQ(Json::PlayerDataToJson(Sami()),
              R"({"Id":1002,"NickName":"سامي","Password":"pa\"ss","PlayerSex":"H","PlayerFirstName":"",)"
              R"("PlayerLastName":"","PlayerCountryCode":"LB","PlayerCountry":"","PlayerCity":"",)"
              R"("PlayerEMAIL":"sami@mail.com","PlayerAvatarFileName":"","PlayerAvatarType":"",)"
              R"("DateFirstConnexion":"20260314 14:03:09","PlayerMoney":-5,"IP_port":" ",)"
              R"("isServerSingUpDone":true,"PlayerLevels":"3","LastUpdate":"20260315 09:00:00"})");
    EXPECT_EQ(Json::JsonToPlayerData(Json::PlayerDataToJson(Sami())), Sami());
}

TEST(JsonTest, ReadingTakesAnyOrderAndKeepsDefaultsForWhatIsMissing) {
    LogCapture log;
    // The unknown key is skipped, the null reads like a missing value, and a number where text
    // belongs costs only that field, so Id and PlayerMoney are still read.
    PlayerData p = Json::JsonToPlayerData(
        R"({"PlayerMoney":40,"Unknown":[1],"Id":7,"NickName":null,"PlayerCity":12,"PlayerLevels":"2"})");
    EXPECT_EQ(p.Id, 7);
    EXPECT_EQ(p.PlayerMoney, 40);
    EXPECT_EQ(p.PlayerLevels, "2");
    EXPECT_EQ(p.NickName, "");
    EXPECT_EQ(p.PlayerCity, "");                 // mistyped: default kept
    EXPECT_EQ(p.IP_port, " ");                   // absent: default
    EXPECT_EQ(p.DateFirstConnexion.size(), 17u); // "yyyyMMdd HH:mm:ss" of now
    EXPECT_TRUE(log.Contains("PlayerCity"));
}

TEST(JsonTest, UnreadableTextGivesADefaultProfile) {
    // The last one nests deeper than any record may: refused before it is parsed.
    const std::string deep = "{\"Id\":12,\"x\":" + std::string(100, '[') + std::string(100, ']') + "}";
    // Nothing read before the fault is kept: the cut-off object and the deep one both carry Id 12,
    // yet the profile has 0. 99999999999 does not fit a 32-bit Id.
    for (const std::string& text :
         {std::string("not json"), std::string(""), std::string("[1,2]"), std::string("{\"Id\":12"),
          std::string("\"text\""), std::string("{\"Id\":99999999999}"), deep}) {
        LogCapture log;
        PlayerData p = Json::JsonToPlayerData(text);
        EXPECT_EQ(p.Id, 0) << text;
        EXPECT_EQ(p.NickName, "") << text;
        EXPECT_FALSE(log.lines.empty()) << text;
    }
}

TEST(JsonTest, InvalidUtf8IsReplacedNotFatal) {
    PlayerData p;
    // Split in two literals because a hex escape swallows the hex digits after it, and "b" is one.
    p.NickName = "a\xff"
                 "b";
    // The bad byte becomes U+FFFD, three bytes in UTF-8, and the letters around it survive.
    EXPECT_EQ(Json::JsonToPlayerData(Json::PlayerDataToJson(p)).NickName, "a\xEF\xBF\xBD"
                                                                          "b");
}

TEST(JsonTest, GameStatsWritesTheLevelAsItsShortestNumber) {
    // The float 0.1 widened to double would print as 0.10000000149011612, so the writer must keep
    // to float precision.
    GameStats s{6, 1002, 35, 0.1f, 12, 7, 5};
    EXPECT_EQ(
        Json::GameStatsToJson(s),
        R"({"GameCode":6,"Id":1002,"PlayerScore":35,"PlayerLevel":0.1,"gamesCount":12,"gamesWon":7,"gamesLost":5})");
    EXPECT_EQ(Json::JsonToGameStats(Json::GameStatsToJson(s)), s);
    // A level written without a decimal point is still accepted as a float.
    EXPECT_EQ(Json::JsonToGameStats(R"({"PlayerLevel":2})").PlayerLevel, 2.0f);
    LogCapture log;
    EXPECT_EQ(Json::JsonToGameStats("oops"), GameStats());
}

TEST(JsonTest, GeolocationAnswer) {
    auto geo =
        Json::JsonToGEO(R"({"ip":"1.2.3.4","country_code":"LB","country":"Lebanon","city":"Beyrouth"})");
    ASSERT_TRUE(geo);
    EXPECT_EQ(geo->country_code, "LB");
    EXPECT_EQ(geo->city, "Beyrouth");
    auto partial = Json::JsonToGEO(R"({"city":"Lyon"})");
    ASSERT_TRUE(partial);
    // An answer without a country is still accepted, and the field keeps its default, "France".
    EXPECT_EQ(partial->country, "France");
    LogCapture log;
    EXPECT_FALSE(Json::JsonToGEO("<html>"));
}

} // namespace
} // namespace kerno
