// The network log ring and its file, and the chat formats with cfg\chatmessage.cfg.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Options.h"
#include "net/ChatFormats.h"
#include "net/NetLog.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ReadText;

// Network logging switched on (or off) for the test, and an empty ring.
class NetLogScope {
 public:
  // Saves the current logging switch before overriding it and empties the shared ring, so each
  // test starts with no entries whatever ran before it.
  explicit NetLogScope(bool on) : saved_(g_networkLogging) {
    g_networkLogging = on ? 1 : 0;
    g_netLog.Clear();
  }
  // Restores the saved switch and empties the ring again, so entries added here never reach a
  // later test.
  ~NetLogScope() {
    g_networkLogging = saved_;
    g_netLog.Clear();
  }

 private:
  // The global logging value seen at construction; the destructor puts it back.
  int saved_;
};

// The ring keeps 400 entries, so the 401st add overwrites the oldest slot and the file starts at
// the second entry.
TEST(NetLog, After401EntriesTheFileListsTheLast400InOrder) {
  NetLogScope logging(true);
  testing_support::TempDir dir;
  // The temporary string lives to the end of the full expression, so c_str stays valid for the
  // call.
  for (int i = 1; i <= 400; ++i) NetLogAdd(("entry " + std::to_string(i)).c_str());
  NetLogAddNumber(-7);
  // The add count is not capped at the ring size.
  EXPECT_EQ(g_netLog.added, 401);
  // The next slot to write wraps: 401 adds leave it at 401 - 400 = 1, just past the overwritten
  // slot 0.
  EXPECT_EQ(g_netLog.position, 1);
  g_netLog.WriteToFile(dir.File("net_log.txt").c_str());
  std::string text = ReadText(dir.File("net_log.txt"));
  // rfind with position 0 checks only for a match at the start, the usual starts-with idiom.
  ASSERT_EQ(text.rfind("NETWORK LOG\nentry 2\nentry 3\n", 0), 0u);
  EXPECT_EQ(text.find("entry 1\n"), std::string::npos);
  EXPECT_NE(text.find("entry 400\n-7\n\n\n"), std::string::npos);
  // The last entry is followed by two empty lines, which end the file.
  EXPECT_EQ(text.substr(text.size() - 6), "\n-7\n\n\n");
}

// With logging off, plain lines are dropped, but errors are still recorded in the ring.
TEST(NetLog, OffErrorsStillEnterTheRingButNoFileIsWritten) {
  NetLogScope logging(false);
  testing_support::TempDir dir;
  NetLogLine("protocol line", {1, 2});
  EXPECT_EQ(g_netLog.added, 0);
  NetLogAddError("failed to send host frame message", 0x887700BEu);
  ASSERT_EQ(g_netLog.added, 1);
  // An error entry is the message, a newline, then the error code's name on its own line.
  EXPECT_STREQ(g_netLog.entries[0].text,
               "failed to send host frame message\ndirectplay error code : DPERR_NOMESSAGES\n");
  g_netLog.WriteToFile(dir.File("net_log.txt").c_str());
  // Writing the file with logging off leaves no file behind, even though the ring holds an entry.
  EXPECT_FALSE(platform::FileExists(dir.File("net_log.txt")));
}

TEST(NetLog, ResultNamesAndLongTexts) {
  NetLogScope logging(true);
  EXPECT_STREQ(DirectPlayErrorName(0), "DP_OK");
  EXPECT_STREQ(DirectPlayErrorName(0x88770096u), "DPERR_INVALIDPLAYER");
  EXPECT_STREQ(DirectPlayErrorName(0x88770118u), "DPERR_USERCANCEL");
  // Any code without a known name gets the same fallback name instead of a null pointer.
  EXPECT_STREQ(DirectPlayErrorName(0x12345678u), "UNKNOWN_ERROR_CODE");
  NetLogAdd(std::string(600, 'x').c_str());
  // A 600-character text is cut to its first 255 characters.
  EXPECT_EQ(std::string(g_netLog.entries[0].text), std::string(255, 'x'));
}

// --- chat formats --------------------------------------------------------------------------

TEST(ChatFormats, FormatsNeverReachPrintf) {
  // One format with its two arguments and the exact line expected from it.
  struct Case {
    const char* format;
    const char* name;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"[%s] : %s", "Ann", "hello", "[Ann] : hello"},
      {">>> %s", "server going down", "unused", ">>> server going down"},
      {"%s %s %s", "a", "b", "a b "},          // a third "%s" takes nothing
      {"100%% %s", "sure", "", "100% sure"},   // "%%" is a percent sign
      {"%d%n%x%p %s", "a", "b", "a%n%x%p b"},  // no other conversion is made
      {"ends in %", "x", "", "ends in %"},
      {"[%s]", "%s%n", "", "[%s%n]"},  // what a player types stays text
  };
  for (const Case& c : cases) {
    char line[kChatLineSize];
    const char* args[2] = {c.name, c.text};
    // Only "%s" takes an argument, in order, and "%%" becomes one percent sign. Any other
    // conversion, a lone trailing "%", and percent signs inside the arguments are copied as text.
    FormatChatText(line, sizeof line, c.format, args, 2);
    EXPECT_STREQ(line, c.line) << c.format;
  }
}

// Keeps only the last line and colour handed to the console, so a test can check them after one
// call.
struct RecordingConsole : IChatConsole {
  std::string text;
  int red = -1, green = -1, blue = -1;
  void AddConsoleLine(const char* line, int r, int g, int b) override {
    text = line;
    red = r;
    green = g;
    blue = b;
  }
};

TEST(ChatFormats, LinesAreCutAt509CharactersAndColoursClamped) {
  RecordingConsole console;
  CChatFormat format = {};
  // The doubled percent signs leave the literal format "[%s] : %s" in the buffer.
  std::snprintf(format.format, sizeof format.format, "[%%s] : %%s");
  format.red = 300;
  format.green = -4;
  format.blue = 17;
  const std::string text(800, 'y');
  FormatChatLine(console, format, "Ann", text.c_str());
  // 8 characters of prefix plus 800 of text are cut to kChatLineSize - 1 characters.
  EXPECT_EQ(console.text.size(), kChatLineSize - 1);
  EXPECT_EQ(console.text.rfind("[Ann] : yyy", 0), 0u);
  // Each colour is clamped to 0..255: 300 becomes 255, -4 becomes 0, 17 is kept.
  EXPECT_EQ(console.red, 255);
  EXPECT_EQ(console.green, 0);
  EXPECT_EQ(console.blue, 17);
}

TEST(ChatFormats, MissingFileLeavesTheDefaults) {
  testing_support::TempDir dir(true);
  CChatFormats formats;
  // A missing file is not a failure for Load, which returns true and keeps the built-in formats,
  // while the string table loader reports 0.
  EXPECT_TRUE(formats.Load("cfg\\chatmessage.cfg"));
  EXPECT_STREQ(formats.formats[kChatSystemMessage].format, ">>> %s");
  EXPECT_STREQ(formats.formats[kChatPrivateMessage].format, "<%s> : %s");
  EXPECT_EQ(formats.formats[kChatPublicAction].red, 0);
  EXPECT_EQ(LoadChatStringTable("cfg\\chatmessage.cfg"), 0);
}

TEST(ChatFormats, ColoursReadAsNumbersAndKeepTheirValueOtherwise) {
  testing_support::TempDir dir(true);
  dir.Write("chat.cfg",
            "[PUBLIC_MESSAGE]\nFORMAT=\"%s says %s\"\nRED=255 \nGREEN=abc\nBLUE=999\n"
            "[PRIVATE_ACTION]\nBLUE=12\n");
  CChatFormats formats;
  // Set before Load so the test can show that a value that is not a number leaves the field as it
  // was.
  formats.formats[kChatPublicMessage].green = 40;
  ASSERT_TRUE(formats.Load("chat.cfg"));
  const CChatFormat& publicMessage = formats.formats[kChatPublicMessage];
  EXPECT_STREQ(publicMessage.format, "%s says %s");
  EXPECT_EQ(publicMessage.red, 255);
  // GREEN=abc keeps the 40 set above, and BLUE=999 ends up as 255.
  EXPECT_EQ(publicMessage.green, 40);
  EXPECT_EQ(publicMessage.blue, 255);
  EXPECT_EQ(formats.formats[kChatPrivateAction].blue, 12);
  // A section that gives only BLUE keeps its default format.
  EXPECT_STREQ(formats.formats[kChatPrivateAction].format, "!%s! : %s");
}

TEST(ChatFormats, TheForgedFileHoldsFiveFormatsAndTheLobbyTexts) {
  testing_support::ForgedDataCopy data;
  CChatFormats formats;
  ASSERT_TRUE(formats.Load("cfg\\chatmessage.cfg"));
  for (const CChatFormat& format : formats.formats) {
    EXPECT_NE(std::string(format.format).find("%s"), std::string::npos);
    // Every format in the file has at least one non-zero colour.
    EXPECT_GT(format.red + format.green + format.blue, 0) << format.format;
  }
  // The loader returns 1 once the table is read, and the table is global.
  ASSERT_EQ(LoadChatStringTable("cfg\\chatmessage.cfg"), 1);
  EXPECT_EQ(g_chatStrings.Count(), 33);
  // Texts shaped for their arguments: user and channel, a number, three names.
  EXPECT_NE(std::string(g_chatStrings.Get(1)).find("%d"), std::string::npos);
  EXPECT_NE(std::string(g_chatStrings.Get(9)).find("%s"), std::string::npos);
  const std::string kicked = g_chatStrings.Get(26);
  // The kick text takes three arguments, so it holds exactly three percent signs.
  EXPECT_EQ(std::count(kicked.begin(), kicked.end(), '%'), 3);
  // The table is global, so it is freed here to keep later tests from seeing it.
  g_chatStrings.Free();
}

}  // namespace
