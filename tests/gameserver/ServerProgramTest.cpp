#include "LoopbackClient.h"
#include "tests/gameserver/ServerProcess.h"

#include <csignal>
#include <gtest/gtest.h>

namespace kerno {

TEST(ServerProgram, AnswersALogInThenDrainsOnSigtermAndExitsZero) {
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server;
        ASSERT_NE(server.textPort, 0) << "no listening line from the program";
        LoopbackClient client(server.textPort);
        ASSERT_TRUE(client.Send(";;F;FPAL;;;;209;;;nobody;[{723MA9U}];;;;;;"));
        const auto reply = client.Read();
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->find(";FSRL;"), std::string::npos) << *reply;
        EXPECT_EQ(server.Stop(signal), 0);
        EXPECT_TRUE(client.Closed());
    }
}

} // namespace kerno
