// The battle set-up protocol of the lobby: single lines of words, sent as tagged chat lines.
// The host decides, guests ask; what a line asks for is obeyed only when it comes from whom
// it may (see LobbySession.h) and every number stays within what its field can hold.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/GameSettings.h"
#include "core/PlayerSlot.h"
#include "net/LobbySession.h"
#include "net/NetHooks.h"
#include "net/NetScreen.h"
#include "platform/IrcLine.h"

namespace {

// Upper bound on the step count a guest puts in a colour or portrait request, and on the count the
// host accepts: five clicks before the echo comes back send 5, twenty send 12.
constexpr int kMaxRequestSteps = 12;
// Ping numbers run 1, 2, ... up to this and then start again at 1, so they never reach 0 and
// always pass the receiver's 0 to INT32_MAX check.
constexpr int kMaxPingNumber = 1 << 30;

// Reads a line word by word; numbers are whole decimal words within a range.
class Words {
 public:
  // Only views the text, so the string it came from has to outlive the reader; each caller keeps a
  // local copy for that.
  explicit Words(std::string_view text) : rest_(text) {}
  // Skips leading blanks and returns the run up to the next blank or the end, consuming it;
  // returns an empty view once only blanks remain. For "  SLOT 3" the first call gives "SLOT" and
  // leaves " 3".
  std::string_view Next() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    const size_t end = rest_.find(' ');
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    return word;
  }
  // Consumes the next word even when it fails. Accepts an optional minus and one to ten digits, so
  // "-12" gives -12 while "-", "+5", "12a" or an empty word give false and leave out untouched.
  bool Int(int32_t& out, int64_t low, int64_t high) {
    const std::string_view word = Next();
    size_t at = word.substr(0, 1) == "-" ? 1 : 0;
    // Ten digits at most keep the value below 10^10, well inside int64_t, so the range check below
    // sees the true value.
    if (word.size() == at || word.size() - at > 10) return false;
    int64_t value = 0;
    for (; at < word.size(); ++at) {
      if (word[at] < '0' || word[at] > '9') return false;
      value = value * 10 + (word[at] - '0');
    }
    // word is non-empty here, since the size check above refused an empty one.
    if (word[0] == '-') value = -value;
    // The range check comes before the narrowing cast, so with bounds inside int32_t the cast
    // never changes the value.
    if (value < low || value > high) return false;
    out = static_cast<int32_t>(value);
    return true;
  }
  // The rest of the line after the blanks that follow the last word read.
  std::string_view Rest() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    return rest_;
  }
  // Callers use this to refuse lines with trailing words.
  bool AtEnd() { return Rest().empty(); }

 private:
  std::string_view rest_;
};

// The range keeps place usable as an index into the per-place arrays such as givenSlots_.
bool ReadPlace(Words& words, int32_t& place) { return words.Int(place, 0, kPlayerSlotCount - 1); }

// The 14 numbers of a GAME line into a record that passes the peers' settings check.
bool ReadGameLine(Words& words, CGameSettings& settings) {
  // A fresh record is filled so that the caller's settings stay as they were when any field, a
  // trailing word or the check fails.
  CGameSettings record;
  for (int i = 0; i < kGameSettingsFields; ++i)
    if (!words.Int(*GameSettingsField(record, i), INT32_MIN, INT32_MAX)) return false;
  if (!words.AtEnd()) return false;
  // The record is written out in its byte form to run the same check the set-up records apply, and
  // copied to the caller only after it passes.
  uint8_t bytes[kGameSettingsBytes];
  WriteGameSettings(record, bytes);
  if (!CNetSetupRecords().CheckGameSettings(bytes)) return false;
  settings = record;
  return true;
}

}  // namespace

void CLobbySession::SendProtocol(const std::string& text) {
  // Without a component the line is dropped.
  if (platform::IrcClient* component = Component()) component->SendPublicProtocol(text);
}

// The host applies the change at once with one step. A guest replaces any queued colour request
// with one carrying the summed steps and sends a PING instead; ParsePingReturn sends the queued
// line when the host echoes the latest ping number. Three clicks before the echo thus send one
// request with 3 steps.
void CLobbySession::RequestColour(int place) {
  if (hostFlag) {
    if (handler) handler->OnRequestColour(place, 1);
    return;
  }
  colourSteps = std::min(colourSteps + 1, kMaxRequestSteps);
  colourRequest = "CHRQ COLOUR " + std::to_string(place) + " " + std::to_string(colourSteps);
  colourPing = colourPing % kMaxPingNumber + 1;
  SendProtocol("PING COLOUR " + std::to_string(colourPing));
}

// Works like RequestColour, with its own queue, step count and ping number.
void CLobbySession::RequestPortrait(int place) {
  if (hostFlag) {
    if (handler) handler->OnRequestPortrait(place, 1);
    return;
  }
  portraitSteps = std::min(portraitSteps + 1, kMaxRequestSteps);
  portraitRequest = "CHRQ PORTRAIT " + std::to_string(place) + " " + std::to_string(portraitSteps);
  portraitPing = portraitPing % kMaxPingNumber + 1;
  SendProtocol("PING PORTRAIT " + std::to_string(portraitPing));
}

// No steps here: a later value replaces the queued one, so only the last handicap set before the
// echo reaches the host.
void CLobbySession::SetHandicap(int place, int value) {
  if (hostFlag) {
    if (handler) handler->OnSetHandicap(place, value);
    return;
  }
  handicapRequest = "CHRQ HANDICAP " + std::to_string(place) + " " + std::to_string(value);
  handicapPing = handicapPing % kMaxPingNumber + 1;
  SendProtocol("PING HANDICAP " + std::to_string(handicapPing));
}

void CLobbySession::SendPlayerSlot(int place, const CPlayerSlot& slot) {
  // FormatPlayerSlotText gets a local copy; the handler's row is updated directly because
  // ParseLobbyGameMessage ignores SLOT lines from this user and on the host.
  CPlayerSlot copy = slot;
  SendProtocol("SLOT " + std::to_string(place) + " " + FormatPlayerSlotText(copy));
  if (handler) handler->UpdatePlayerRow(place, slot);
}

void CLobbySession::SendGameSettings(const CGameSettings& settings) {
  std::string line = "GAME";
  // Fields go out in GameSettingsField order, the order ReadGameLine reads them back.
  for (int i = 0; i < kGameSettingsFields; ++i) line += " " + std::to_string(*GameSettingsField(settings, i));
  SendProtocol(line);
  if (handler) handler->OnGameSettings(settings);
}

// false when there is no component or no name; otherwise the SNUM line goes privately to that
// player.
bool CLobbySession::SendSlotNumber(const char* playerName, int place) {
  platform::IrcClient* component = Component();
  if (!component || !playerName) return false;
  component->SendPrivateProtocol(playerName, "SNUM " + std::to_string(place));
  return true;
}

void CLobbySession::SendReady(int place) {
  // Queued requests are sent without waiting for their ping echoes, so they go out before the SRDY
  // line; the step counts restart for the next round.
  for (std::string* queued : {&colourRequest, &portraitRequest, &handicapRequest}) {
    if (queued->empty()) continue;
    SendProtocol(*queued);
    queued->clear();
  }
  colourSteps = portraitSteps = 0;
  SendProtocol("SRDY " + std::to_string(place));
}

void CLobbySession::ShowGivenRecords(CNetScreen& screen) const {
  // Records are shown again only in the game channel they were received in; those of another
  // channel stay hidden.
  if (!InGameChannel() || givenPlaceChannel_ != currentChannel.name) return;
  for (int place = 0; place < kPlayerSlotCount; ++place)
    if (givenSlotKnown_[place]) screen.UpdatePlayerRow(place, givenSlots_[place]);
  if (givenGameKnown_) screen.OnGameSettings(givenGame_);
}

void CLobbySession::ParseLobbyGameMessage(const platform::IrcUser& sender, const char* text) {
  if (!text) return;
  // Control characters are dropped before any word is read.
  const std::string copy = platform::DropControlCharacters(text);
  Words words(copy);
  const std::string_view kind = words.Next();
  int32_t place = 0;
  if (kind == "SLOT" || kind == "GAME") {
    // The host's records: from the channel's operator alone, never acted on by the host itself.
    if (!sender.isOperator || sender.self || hostFlag) return;
    if (kind == "SLOT") {
      if (!ReadPlace(words, place)) return;
      CPlayerSlot slot;
      // The slot starts from its reset state before the text is parsed into it.
      slot.Reset();
      const std::string rest(words.Rest());
      if (!ParsePlayerSlotText(rest.c_str(), slot)) return;
      // Records kept for another channel are dropped before this one is stored.
      KeepRecordsOfCurrentChannel();
      givenSlots_[place] = slot;
      givenSlotKnown_[place] = true;
      if (handler) handler->UpdatePlayerRow(place, slot);
      return;
    }
    CGameSettings settings;
    if (!ReadGameLine(words, settings)) return;
    KeepRecordsOfCurrentChannel();
    givenGame_ = settings;
    givenGameKnown_ = true;
    if (handler) handler->OnGameSettings(settings);
    return;
  }
  if (!handler || !hostFlag) return;  // requests and readiness are the host's to hear
  if (kind == "CHRQ") {
    // ParseRequest reads the text after the four characters of "CHRQ".
    ParseRequest(sender, copy.c_str() + 4);
  } else if (kind == "PING") {
    const std::string_view pingKind = words.Next();
    int32_t number = 0;
    // The host echoes a well-formed PING back privately, unchanged; that echo is what releases the
    // guest's queued request.
    if ((pingKind == "COLOUR" || pingKind == "PORTRAIT" || pingKind == "HANDICAP") && words.Int(number, 0, INT32_MAX) &&
        words.AtEnd())
      if (platform::IrcClient* component = Component()) component->SendPrivateProtocol(sender.name, copy);
  } else if (kind == "SRDY") {
    // A place is marked ready only when the handler finds the sender in that very place, so one
    // guest cannot ready another's place.
    if (ReadPlace(words, place) && words.AtEnd() && handler->FindPlayer(sender.name.c_str()) == place)
      handler->OnReady(place);
  }
}

// Called only from ParseLobbyGameMessage after it has checked that handler is set. The sender must
// hold the named place; steps must be 1 to kMaxRequestSteps and handicap 0 to kMaxHandicap, and
// anything else is ignored.
void CLobbySession::ParseRequest(const platform::IrcUser& sender, const char* rest) {
  Words words(rest);
  const std::string_view kind = words.Next();
  int32_t place = 0, value = 0;
  if (!ReadPlace(words, place) || handler->FindPlayer(sender.name.c_str()) != place) return;
  if (kind == "COLOUR" && words.Int(value, 1, kMaxRequestSteps))
    handler->OnRequestColour(place, value);
  else if (kind == "PORTRAIT" && words.Int(value, 1, kMaxRequestSteps))
    handler->OnRequestPortrait(place, value);
  else if (kind == "HANDICAP" && words.Int(value, 0, kMaxHandicap))
    handler->OnSetHandicap(place, value);
}

void CLobbySession::ParseLobbyPrivateMessage(const platform::IrcUser& sender, const char* text) {
  // Private set-up lines are taken only by a guest, and only from a channel operator other than
  // itself.
  if (!text || !sender.isOperator || sender.self || hostFlag) return;
  const std::string copy = platform::DropControlCharacters(text);
  Words words(copy);
  const std::string_view kind = words.Next();
  if (kind == "SNUM") {
    int32_t place = 0;
    if (!ReadPlace(words, place) || !words.AtEnd()) return;
    KeepRecordsOfCurrentChannel();
    // Stored after KeepRecordsOfCurrentChannel so the place stays tied to this channel.
    givenPlace_ = place;
    if (handler) handler->OnSetSlot(place);
  } else if (kind == "PING") {
    ParsePingReturn(copy.c_str() + 4);
  }
}

// An echo counts only when its number equals the latest ping of that kind; echoes of pings
// superseded by later clicks are ignored, so the queued request goes out once. Clearing the steps
// makes the next click start again at 1.
void CLobbySession::ParsePingReturn(const char* rest) {
  Words words(rest);
  const std::string_view kind = words.Next();
  int32_t number = 0;
  if (!words.Int(number, 0, INT32_MAX)) return;
  std::string* queued = nullptr;
  int32_t* steps = nullptr;
  if (kind == "COLOUR" && number == colourPing) {
    queued = &colourRequest;
    steps = &colourSteps;
  } else if (kind == "PORTRAIT" && number == portraitPing) {
    queued = &portraitRequest;
    steps = &portraitSteps;
  } else if (kind == "HANDICAP" && number == handicapPing) {
    queued = &handicapRequest;
  }
  if (!queued) return;
  // The queue may already be empty, as SendReady flushes it.
  if (!queued->empty()) SendProtocol(*queued);
  queued->clear();
  if (steps) *steps = 0;
}
