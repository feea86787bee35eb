// The lobby's login while a set-up screen or a battle stands in front of the chat: only the main
// loop's KeepAlive runs for the session, once a frame. Against a chat server that drops a
// connection silent for a few seconds, the held session answers the server's PINGs and stays,
// nothing reaches its screen while it is held, and what arrived meanwhile comes with its next
// pump, in the order it was sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LobbyRig.h"
#include "platform/Clock.h"
#include "support/Needs.h"

namespace {

using lobby_test::LobbyOptions;
using lobby_test::LobbyUser;
using lobby_test::LogIn;
using lobby_test::PumpUntil;
using testing_support::IrcServer;

// The shortest times the server takes.
constexpr int kPingSeconds = 5, kPongSeconds = 5;
// Longer than a silent connection lives: the PING, the time for its PONG, and the server's
// check of its connections, made about once a second.
constexpr uint32_t kHeldMs = (kPingSeconds + kPongSeconds + 4) * 1000;
constexpr uint32_t kFrameMs = 16;

class LobbyKeepAliveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VRASK_FAIL_IF_MISSING(!IrcServer::Installed(), "ngircd is not installed (scripts/deps installs it)");
    server_ = std::make_unique<IrcServer>("lobbypass", kPingSeconds, kPongSeconds);
    ASSERT_TRUE(server_->Running()) << server_->Log();
    options_ = std::make_unique<LobbyOptions>(server_->Port());
  }

  // The host in its game channel "duel", the guest in it too.
  void MeetInAGame(LobbyUser& host, LobbyUser& guest) {
    ASSERT_TRUE(LogIn(host, "host", server_->Password()));
    host.session.ShowGameChannels();
    ASSERT_TRUE(host.session.CreateGameChannel("duel"));
    ASSERT_TRUE(LogIn(guest, "guest", server_->Password()));
    guest.session.ShowGameChannels();
    ASSERT_TRUE(guest.session.JoinChannelWithKey("duel", ""));
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host.session.gameUsers.size() == 1; }));
  }

  std::unique_ptr<IrcServer> server_;
  std::unique_ptr<LobbyOptions> options_;
};

TEST_F(LobbyKeepAliveTest, ASessionHeldLongerThanThePingTimeoutStaysAndHearsTheLinesInOrderAfterwards) {
  LobbyUser host, guest, silent;
  MeetInAGame(host, guest);
  // The control: logged in like the others, then never pumped, it is dropped by the server.
  ASSERT_TRUE(LogIn(silent, "silent", server_->Password()));
  const size_t callsBefore = host.screen.calls.size();

  // The battle: the host only kept alive, the guest on its chat screen, talking now and then.
  std::vector<std::string> said;
  const uint32_t start = platform::TickCount();
  for (uint32_t elapsed = 0; elapsed < kHeldMs; elapsed = platform::TickCount() - start) {
    host.session.KeepAlive();
    guest.session.Pump();
    if (said.size() < 5 && elapsed >= 1000 * said.size()) {
      said.push_back("line " + std::to_string(said.size()));
      guest.session.SendChat(said.back().c_str());
    }
    platform::SleepMs(kFrameMs);
  }
  EXPECT_EQ(host.screen.calls.size(), callsBefore) << "an event reached the screen while it was held";
  EXPECT_TRUE(host.screen.Calls("removeuser").empty());

  // Back on the chat screen: still logged in and in the game, the guest's lines in their order.
  ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host.screen.SawConsole(said.back()); }));
  std::vector<std::string> heard;
  for (const std::string& line : host.screen.consoles)
    if (line.find("line ") != std::string::npos) heard.push_back(line.substr(line.find("line ")));
  EXPECT_EQ(heard, said);
  EXPECT_TRUE(host.session.connected);
  EXPECT_TRUE(host.session.InGameChannel());
  EXPECT_EQ(host.session.abortFlag, 0);
  EXPECT_TRUE(guest.screen.Calls("removeuser").empty()) << "the guest saw the host go";
  host.session.SendChat("back again");
  EXPECT_TRUE(PumpUntil({&host, &guest}, [&] { return guest.screen.SawConsole("back again"); }));

  EXPECT_TRUE(PumpUntil(
      {&silent}, [&] { return silent.session.connected == 0; }, 5000))
      << "the server kept a silent connection: the hold proved nothing\n"
      << server_->Log();
}

TEST_F(LobbyKeepAliveTest, AnEndWhileHeldIsToldOnlyByTheNextPump) {
  LobbyUser host, guest;
  MeetInAGame(host, guest);
  const size_t callsBefore = host.screen.calls.size();
  server_.reset();  // the server has gone once this returns
  for (int frame = 0; frame < 30; ++frame) {
    host.session.KeepAlive();
    platform::SleepMs(kFrameMs);
  }
  EXPECT_EQ(host.screen.calls.size(), callsBefore);
  EXPECT_TRUE(host.session.connected);

  host.session.Pump();
  EXPECT_EQ(host.session.connected, 0);
  EXPECT_EQ(host.session.abortFlag, 1);
}

}  // namespace
