/*
 * Runs the game's lobby chat as a nonblocking IRC connection and turns the server's lines into
 * IrcEvents calls. Every request goes through State::SendLine into an outgoing buffer, which is
 * sent whenever the socket takes bytes. Pump is the only place events are delivered: it reports
 * stored failures, replays lines that KeepAlive held, finishes a pending connect, sends, then
 * reads a budgeted amount. Each line read is split, parsed and routed by the connection's phase. A
 * join stays pending until the server's names list for that channel ends, and that list decides
 * whether the join succeeded. KeepAlive only reads and answers PINGs, keeping every other line in
 * order for the next Pump.
 */
#include "platform/IrcClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/IrcLine.h"

namespace platform {

namespace {

// The user's channel names never carry a prefix. Game channels go over the wire as "#game." + name
// and chat channels as "#" + name. Because the game prefix also starts with '#', UserChannel must
// test it first.
constexpr const char* kChatPrefix = "#";
constexpr const char* kGamePrefix = "#game.";
// Both tags mark \x01-wrapped messages. One carries the game's protocol text, the other a host's
// address announcing a started game.
constexpr const char* kProtocolTag = "VRASK";
constexpr const char* kStartTag = "VRASKSTART";
constexpr size_t kReadBudgetBytes = 65536;  // per Pump, so that a flood cannot hold the frame
// Lines held for the next delivery while only the connection is kept alive; beyond them
// nothing more is read until the events are delivered again.
constexpr size_t kMaxHeldLines = 8192;

// A connection moves from kIdle to kConnecting when the socket is made, to kRegistering once it is
// writable, and to kConnected at the end of the welcome text. It reaches kClosed on any failure or
// end.
enum class Phase { kIdle, kConnecting, kRegistering, kConnected, kClosed };
// What a JOIN awaiting its names list is for. kCreate expects a new channel with ourselves as its
// only member and an operator.
enum class Pending { kNone, kJoin, kCreate };

struct Member {
  std::string name;
  bool isOperator = false;
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Decides whether a PRIVMSG target is public, and keeps channel names out of the private sends.
bool IsChannelName(std::string_view name) {
  return !name.empty() && (name[0] == '#' || name[0] == '&' || name[0] == '+');
}

// The server's name of a channel the user names; empty when the name cannot be one.
std::string WireName(const IrcChannel& channel) {
  // Example: a game channel "duel" becomes "#game.duel". A name longer than 40 bytes, or one
  // IrcWordOk refuses, gives empty, and the join calls then answer false.
  if (!IrcWordOk(channel.name) || channel.name.size() > 40) return {};
  return (channel.type == kIrcGameChannel ? kGamePrefix : kChatPrefix) + channel.name;
}

// The channel as the user sees it; false for a channel of neither kind.
bool UserChannel(std::string_view wire, IrcChannel& out) {
  // Example: "#game.duel" gives the game channel "duel". "#game." alone is not longer than the
  // prefix, so it falls through and is read as the chat channel "game.".
  if (StartsWith(wire, kGamePrefix) && wire.size() > std::strlen(kGamePrefix)) {
    out.type = kIrcGameChannel;
    out.name = std::string(wire.substr(std::strlen(kGamePrefix)));
    return true;
  }
  // Example: "#lobby" gives the chat channel "lobby". "&x" and "#" give false, and ListedChannel
  // skips them.
  if (StartsWith(wire, kChatPrefix) && wire.size() > 1) {
    out.type = kIrcChatChannel;
    out.name = std::string(wire.substr(1));
    return true;
  }
  return false;
}

// "a.b.c.d" as a 32-bit value with a in the low byte; false for anything else.
bool ParseAddress(const std::string& text, uint32_t& out) {
  in_addr address{};
  if (text.size() > 15 || inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address.s_addr);
  out = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// Example: "There are 42 users on 3 servers" gives 42. Text without a digit gives -1, the value
// userCount holds before any count is known.
int FirstNumber(std::string_view text) {
  const size_t at = text.find_first_of("0123456789");
  if (at == std::string_view::npos) return -1;
  long value = 0;
  for (size_t i = at; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000; ++i)
    value = value * 10 + (text[i] - '0');
  return static_cast<int>(value);
}

}  // namespace

// All per-connection state, owned by IrcClient through state_. Its destructor closes the socket
// without sending anything.
struct IrcClient::State {
  explicit State(IrcEvents& e) : events(e) {}
  ~State() { Close(); }

  IrcEvents& events;
  int socket = -1;
  Phase phase = Phase::kIdle;
  IrcLineSplitter splitter;
  std::string outgoing;
  std::string nick;
  std::string motd;
  int userCount = -1;
  // Connect stores failures found before anything was sent, so the caller hears of them from Pump
  // rather than inside Connect.
  int32_t loginFailure = 0;  // found before any byte was sent, told in the next Pump
  // RequestServerList stores one server, which the next Pump reports as the whole list.
  bool serverListPending = false;
  IrcServer listed;
  // The wire name of the channel we are in. The public sends, Kick, Ban and the names requests all
  // do nothing while it is empty.
  std::string channelWire;  // the current channel; empty for none
  IrcChannel channel;
  std::vector<Member> members;
  // A join waiting for its names list: its kind, its wire name, and the channel as the user named
  // it, without its key.
  Pending pending = Pending::kNone;
  std::string pendingWire;
  IrcChannel pendingChannel;
  // Names lines gather here until the end-of-names reply. namesRequested marks a list the user
  // asked for with ListUsers, which alone produces a UserList event.
  std::vector<Member> names;  // a NAMES reply being gathered
  bool namesRequested = false;
  std::vector<IrcChannel> listing;
  std::vector<std::string> ignored;
  int shownType = kIrcChatChannel;

  // Set by the welcome reply. Until then, any reply in the 400–599 range that has no case of its
  // own fails the login.
  bool registered = false;
  // What SetAway last sent, so a repeated request sends nothing.
  bool away = false;
  // Set while a LIST is unanswered; ListChannels sends nothing more until its end arrives.
  bool listPending = false;

  // Lines read by KeepAlive, in the order they came, and whether the connection ended behind
  // them: both wait for the next Pump, the only place events are delivered.
  std::deque<std::string> held;
  // A connection that ended during KeepAlive is reported by DeliverHeld after the held lines, not
  // at the moment it is seen.
  bool endedWhileHeld = false;

  void Close() {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }

  // Back to not connected, forgetting the last connection's channel, lists and texts.
  void Reset() {
    // The ignore list, the shown channel type and the server-list request survive a reset.
    // Everything tied to the connection is cleared, including held lines.
    Close();
    phase = Phase::kIdle;
    splitter = IrcLineSplitter();
    outgoing.clear();
    nick.clear();
    motd.clear();
    userCount = -1;
    loginFailure = 0;
    LeaveCurrent();
    pending = Pending::kNone;
    names.clear();
    namesRequested = false;
    listing.clear();
    registered = false;
    away = false;
    listPending = false;
    held.clear();
    endedWhileHeld = false;
  }

  // --- sending ------------------------------------------------------------------------------
  void Flush() {
    // Nothing is sent while the connect is still in progress: lines queued by Connect wait until
    // FinishConnect moves the phase on. A partial send drops only the bytes taken and leaves the
    // rest for the next call.
    while (socket >= 0 && phase != Phase::kConnecting && !outgoing.empty()) {
      // MSG_NOSIGNAL makes a broken connection return an error here instead of raising SIGPIPE.
      const ssize_t sent = ::send(socket, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;  // full (or broken: the read side will tell)
      outgoing.erase(0, static_cast<size_t>(sent));
    }
  }

  // words: command and middle parameters, each checked by the caller; trailing: free text.
  void SendLine(const std::string& words, const std::string* trailing = nullptr) {
    // A closed connection drops the line. A line queued during kIdle or kConnecting waits in
    // outgoing.
    if (socket < 0 || phase == Phase::kClosed) return;
    std::string line = words;
    if (trailing) line += " :" + *trailing;
    // Two bytes are kept back so the line plus "\r\n" stays within kIrcMaxLineBytes. The text is
    // cut on a UTF-8 boundary rather than mid-character.
    line = CutUtf8(line, kIrcMaxLineBytes - 2) + "\r\n";
    outgoing += line;
    Flush();
  }

  void SendText(const std::string& target, const std::string& text) {
    // Control characters are removed so that user text cannot end the line early or add its own
    // \x01 tags.
    const std::string clean = CutUtf8(DropControlCharacters(text), kMaxTextBytes);
    SendLine("PRIVMSG " + target, &clean);
  }

  void SendTagged(const std::string& target, const char* tag, const std::string& text) {
    // The tag and text are wrapped in \x01 bytes. Privmsg on the receiving side reads such a
    // message as a tagged message, not plain text.
    const std::string tagged =
        std::string("\x01") + tag + " " + CutUtf8(DropControlCharacters(text), kMaxTextBytes) + "\x01";
    SendLine("PRIVMSG " + target, &tagged);
  }

  // --- members of the current channel ---------------------------------------------------------
  Member* FindMember(std::string_view name) {
    for (Member& member : members)
      if (IrcSameName(member.name, name)) return &member;
    return nullptr;
  }

  IrcUser UserOf(const std::string& name) {
    IrcUser user;
    user.name = name;
    // self compares against the nick the server confirmed, which Renamed keeps current. isOperator
    // is known only for members of the current channel.
    user.self = IrcSameName(name, nick);
    if (const Member* member = FindMember(name)) user.isOperator = member->isOperator;
    return user;
  }

  bool Ignored(std::string_view name) const {
    return std::any_of(ignored.begin(), ignored.end(), [&](const std::string& n) { return IrcSameName(n, name); });
  }

  // Forgets the current channel. A pending join is kept, because its own names list settles it.
  void LeaveCurrent() {
    channelWire.clear();
    channel = IrcChannel{};
    members.clear();
  }

  // --- receiving ------------------------------------------------------------------------------
  void FinishConnect() {
    // A zero timeout makes this a check, not a wait: an unwritable socket leaves the phase at
    // kConnecting for the next Pump. SO_ERROR then tells whether the connect succeeded.
    pollfd poll{socket, POLLOUT, 0};
    if (::poll(&poll, 1, 0) <= 0) return;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
      FailLogin(kIrcFailed);
      return;
    }
    phase = Phase::kRegistering;
    Flush();
  }

  // Closes the socket and reports a failed connect. This is used only during connect and
  // registration.
  void FailLogin(int32_t hr) {
    Close();
    phase = Phase::kClosed;
    events.Connected(hr, std::string());
  }

  void ConnectionEnded() {
    // The event depends on how far the connection had got: a failed Connected before the login
    // finished, or a status change after it. Ending while idle or already closed reports nothing.
    const Phase was = phase;
    Close();
    phase = Phase::kClosed;
    LeaveCurrent();
    if (was == Phase::kRegistering || was == Phase::kConnecting)
      events.Connected(kIrcFailed, std::string());
    else if (was == Phase::kConnected)
      events.Status(kIrcStatusDisconnected);
  }

  // Reads what arrived, at most a budget's worth. Delivering, every line is handled at once;
  // holding, only the server's PINGs are answered and every other line waits in order.
  void Read(bool deliver) {
    // The loop stops when the byte budget is spent, when the socket has nothing more, or, while
    // holding, when kMaxHeldLines lines wait. Lines already in the splitter are still taken at the
    // end.
    char buffer[4096];
    size_t total = 0;
    while (socket >= 0 && total < kReadBudgetBytes && (deliver || held.size() < kMaxHeldLines)) {
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got > 0) {
        splitter.Add(buffer, static_cast<size_t>(got));
        total += static_cast<size_t>(got);
        continue;
      }
      // recv returning 0 means the server closed the connection. Any other error also ends it.
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      TakeLines(deliver);  // what came before the end still counts
      if (deliver) {
        ConnectionEnded();
      } else {
        Close();
        endedWhileHeld = true;
      }
      return;
    }
    TakeLines(deliver);
  }

  // When delivering, each complete line is parsed and handled now. Lines that fail to parse are
  // dropped here, while holding keeps them until DeliverHeld parses and drops them.
  void TakeLines(bool deliver) {
    std::string line;
    IrcMessage message;
    while (splitter.Next(line)) {
      if (deliver) {
        if (ParseIrcLine(line, message)) Handle(message);
      } else if (ParseIrcLine(line, message) && message.command == "PING") {
        Handle(message);  // the PONG joins the outgoing lines behind those already waiting
      } else {
        held.push_back(std::move(line));
      }
    }
  }

  void DeliverLines() { TakeLines(true); }

  // The lines KeepAlive held, then the end of the connection it saw, as if read now.
  void DeliverHeld() {
    // Replays held lines in their arrival order before anything newer. Pump calls this ahead of
    // Read for that reason.
    IrcMessage message;
    while (!held.empty()) {
      const std::string line = std::move(held.front());
      held.pop_front();
      if (ParseIrcLine(line, message)) Handle(message);
    }
    if (!endedWhileHeld) return;
    endedWhileHeld = false;
    ConnectionEnded();
  }

  // An index past the end gives an empty string. This includes params.size() - 1 on a message with
  // no parameters, which wraps to a huge index.
  static const std::string& Param(const IrcMessage& m, size_t i) {
    static const std::string empty;
    return i < m.params.size() ? m.params[i] : empty;
  }

  void Handle(const IrcMessage& m) {
    const std::string& c = m.command;
    // The token is echoed back with control characters removed, so it cannot break the PONG line.
    if (c == "PING") {
      const std::string token = DropControlCharacters(Param(m, 0));
      SendLine("PONG", &token);
    } else if (c == "ERROR") {
      // An ERROR matters only during registration, where a text mentioning "password" is reported
      // as a bad password. Later, the closing socket reports the end.
      if (phase == Phase::kRegistering) {
        std::string text = Param(m, 0);
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        FailLogin(text.find("password") != std::string::npos ? kIrcBadPassword : kIrcFailed);
      }
    } else if (c.size() == 3 && std::all_of(c.begin(), c.end(), [](char d) { return d >= '0' && d <= '9'; })) {
      HandleNumeric(std::stoi(c), m);
    } else if (phase == Phase::kConnected) {
      HandleCommand(m);
    }
  }

  void HandleNumeric(int code, const IrcMessage& m) {
    if (phase == Phase::kRegistering) {
      HandleLoginNumeric(code, m);
      return;
    }
    if (phase != Phase::kConnected) return;
    switch (code) {
      // Each channel listed is gathered; the list's end reports them all in one ChannelList event.
      case 322:
        ListedChannel(m);
        break;
      case 323: {
        listPending = false;
        // The vector is cleared after the move because a moved-from vector is left in an
        // unspecified state.
        const std::vector<IrcChannel> channels = std::move(listing);
        listing.clear();
        events.ChannelList(kIrcOk, channels);
        break;
      }
      case 353:
        NamesLine(m);
        break;
      case 366:
        NamesEnd(Param(m, 1));
        break;
      // Each of these refusals fails whatever join is pending. The channel named in the reply is
      // not checked.
      case 403:
      case 405:
      case 471:
      case 473:
      case 474:
      case 475:
      case 476:
      case 479:
        JoinRefused();
        break;
      default:
        break;
    }
  }

  void HandleLoginNumeric(int code, const IrcMessage& m) {
    switch (code) {
      // The welcome's first parameter is the nick the server gave us, which may differ from the
      // one sent.
      case 1:
        nick = Param(m, 0);
        registered = true;
        break;
      case 251:
        // The count is read from the reply's last parameter, its text.
        userCount = FirstNumber(Param(m, m.params.size() - 1));
        break;
      case 372:
        motd += DropControlCharacters(Param(m, 1)) + "\n";
        break;
      // The end of the welcome text, or the reply that there is none, finishes the login with the
      // text gathered so far.
      case 376:
      case 422:
        phase = Phase::kConnected;
        events.Connected(kIrcOk, motd);
        break;
      case 433:
      case 436:
        FailLogin(kIrcNickInUse);
        break;
      case 464:
        FailLogin(kIrcBadPassword);
        break;
      case 432:
      case 431:
        FailLogin(kIrcBadNick);
        break;
      default:
        // Any error-range reply without its own case ends a login that has not yet been welcomed.
        if (code >= 400 && code < 600 && !registered) FailLogin(kIrcFailed);
        break;
    }
  }

  void ListedChannel(const IrcMessage& m) {
    IrcChannel listed;
    // At most 1000 channels are kept per listing. Names that are neither game nor chat channels
    // are skipped.
    if (!UserChannel(Param(m, 1), listed) || listing.size() >= 1000) return;
    listed.userCount = FirstNumber(Param(m, 2));
    listing.push_back(listed);
  }

  void NamesLine(const IrcMessage& m) {
    // Example: "@alice +bob ~carol" adds alice and carol as operators and bob as a plain member.
    // Empty words from doubled spaces are skipped, and gathering stops at 1000 names.
    std::string_view rest = Param(m, m.params.size() - 1);
    while (!rest.empty() && names.size() < 1000) {
      const size_t end = rest.find(' ');
      std::string_view word = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      if (word.empty()) continue;
      Member member;
      // Every leading status sign is stripped, but only '@', '&' and '~' make a member an
      // operator.
      while (!word.empty() && std::strchr("~&@%+", word.front())) {
        if (word.front() == '@' || word.front() == '&' || word.front() == '~') member.isOperator = true;
        word.remove_prefix(1);
      }
      member.name = DropControlCharacters(word);
      if (!member.name.empty()) names.push_back(member);
    }
  }

  // The gathered names are moved out first, so the next list starts empty whichever channel this
  // one was for.
  void NamesEnd(const std::string& wire) {
    std::vector<Member> gathered = std::move(names);
    names.clear();
    if (pending != Pending::kNone && IrcSameName(wire, pendingWire)) {
      FinishJoin(std::move(gathered));
      return;
    }
    if (!IrcSameName(wire, channelWire)) return;
    members = std::move(gathered);
    // A names list the user did not ask for, such as the one after a join, refreshes members
    // without an event.
    if (!namesRequested) return;
    namesRequested = false;
    std::vector<IrcUser> users;
    for (const Member& member : members) users.push_back(UserOf(member.name));
    const IrcChannel current = channel;
    events.UserList(kIrcOk, current, users);
  }

  // The pending channel becomes the current one, with the names list as its members.
  void FinishJoin(std::vector<Member> gathered) {
    const Pending kind = pending;
    pending = Pending::kNone;
    channelWire = pendingWire;
    channel = pendingChannel;
    members = std::move(gathered);
    const Member* self = FindMember(nick);
    // alone holds when we are the only member and an operator, which is what joining a channel
    // nobody was in gives.
    const bool alone = members.size() == 1 && self && self->isOperator;
    const IrcChannel joined = channel;
    // A create that found others already present, or no operator status, leaves the channel again
    // and fails.
    if (kind == Pending::kCreate) {
      if (!alone) {
        RefuseJoined();
        events.ChannelCreated(kIrcFailed, joined);
        return;
      }
      // A created game channel is capped at kIrcGameChannelUsers members through the channel limit
      // mode.
      SendLine("MODE " + channelWire + " +l " + std::to_string(kIrcGameChannelUsers));
      events.ChannelCreated(kIrcOk, joined);
      return;
    }
    // A game channel that nobody runs is not a game to join.
    if (joined.type == kIrcGameChannel && alone) {
      RefuseJoined();
      events.UserJoined(kIrcFailed, joined, UserOf(nick));
      return;
    }
    events.UserJoined(kIrcOk, joined, UserOf(nick));
  }

  // Sends PART and forgets the channel at once, without waiting for the server's echo.
  void RefuseJoined() {
    SendLine("PART " + channelWire);
    LeaveCurrent();
  }

  // A refusal with nothing pending is ignored. Otherwise the pending join is dropped and reported
  // as failed, as a create or a join matching its kind.
  void JoinRefused() {
    if (pending == Pending::kNone) return;
    const Pending kind = pending;
    pending = Pending::kNone;
    const IrcChannel refused = pendingChannel;
    if (kind == Pending::kCreate)
      events.ChannelCreated(kIrcFailed, refused);
    else
      events.UserJoined(kIrcFailed, refused, UserOf(nick));
  }

  void HandleCommand(const IrcMessage& m) {
    // Only the nick part of the sender's prefix is used to name users.
    const std::string sender = IrcPrefixNick(m.prefix);
    const std::string& c = m.command;
    if (c == "PRIVMSG")
      Privmsg(sender, Param(m, 0), Param(m, 1));
    else if (c == "JOIN")
      Joined(sender, Param(m, 0));
    else if (c == "PART")
      Parted(sender, Param(m, 0));
    else if (c == "QUIT")
      Quit(sender);
    else if (c == "KICK")
      Kicked(sender, Param(m, 0), Param(m, 1));
    else if (c == "MODE")
      Mode(m);
    else if (c == "NICK")
      Renamed(sender, Param(m, 0));
  }

  void Joined(const std::string& who, const std::string& wire) {
    if (IrcSameName(who, nick)) return;  // our own join is settled by its names list
    // Others' joins count only for the current channel. A member already listed is not added
    // twice, and the list stops growing at 1000.
    if (!IrcSameName(wire, channelWire) || FindMember(who) || members.size() >= 1000) return;
    members.push_back({DropControlCharacters(who), false});
    const IrcChannel current = channel;
    events.UserJoined(kIrcOk, current, UserOf(who));
  }

  // The channel is copied first because leaving clears it, and the event still names it. Our own
  // PART, including the echo after LeaveChannel, leaves the channel.
  void Parted(const std::string& who, const std::string& wire) {
    if (!IrcSameName(wire, channelWire)) return;
    const IrcChannel current = channel;
    const IrcUser user = UserOf(who);
    if (user.self)
      LeaveCurrent();
    else
      RemoveMember(who);
    events.UserLeft(kIrcOk, current, user);
  }

  // Only quits of members of our current channel are reported, and never our own.
  void Quit(const std::string& who) {
    if (!FindMember(who) || IrcSameName(who, nick)) return;
    const IrcUser user = UserOf(who);
    RemoveMember(who);
    events.UserGone(kIrcOk, user);
  }

  // The victim's and kicker's operator flags are read before the victim is removed. Kicking us
  // leaves the channel.
  void Kicked(const std::string& by, const std::string& wire, const std::string& victim) {
    if (!IrcSameName(wire, channelWire)) return;
    const IrcChannel current = channel;
    const IrcUser user = UserOf(victim);
    const IrcUser kicker = UserOf(by);
    if (user.self)
      LeaveCurrent();
    else
      RemoveMember(victim);
    events.UserKicked(kIrcOk, current, user, kicker);
  }

  void RemoveMember(const std::string& name) {
    members.erase(
        std::remove_if(members.begin(), members.end(), [&](const Member& m) { return IrcSameName(m.name, name); }),
        members.end());
  }

  void Renamed(const std::string& from, const std::string& to) {
    // Our own rename updates nick, so later self checks and FindMember(nick) keep matching.
    if (IrcSameName(from, nick)) nick = to;
    if (Member* member = FindMember(from)) member->name = DropControlCharacters(to);
  }

  // Only operator changes matter here; the other modes are walked past with their arguments.
  void Mode(const IrcMessage& m) {
    // Parameters start after the channel and the mode string, at index 2. Example: "+o-v alice
    // bob" makes alice an operator and consumes "bob" for v. An unlisted 'l' with '-' takes no
    // argument.
    if (!IrcSameName(Param(m, 0), channelWire) || m.params.size() < 2) return;
    bool adding = true;
    size_t argument = 2;
    for (char mode : m.params[1]) {
      if (mode == '+' || mode == '-') {
        adding = mode == '+';
        continue;
      }
      const bool takesArgument = std::strchr("ovhaqbeIk", mode) || (mode == 'l' && adding);
      if (!takesArgument) continue;
      const std::string& target = Param(m, argument++);
      if (mode == 'o' || mode == 'a' || mode == 'q')
        if (Member* member = FindMember(target)) member->isOperator = adding;
    }
  }

  void Privmsg(const std::string& sender, const std::string& target, const std::string& text) {
    // Public messages count only in the current channel, and private ones only when addressed to
    // our nick.
    const bool isPublic = IsChannelName(target);
    if (isPublic && !IrcSameName(target, channelWire)) return;
    if (!isPublic && !IrcSameName(target, nick)) return;
    const IrcUser user = UserOf(sender);
    const IrcChannel current = channel;
    // A message starting with \x01 is tagged. The closing \x01 is optional, and the tag ends at
    // the first space.
    if (text.size() >= 2 && text.front() == '\x01') {
      std::string_view body(text);
      body.remove_prefix(1);
      if (!body.empty() && body.back() == '\x01') body.remove_suffix(1);
      const size_t blank = body.find(' ');
      const std::string tag(body.substr(0, blank));
      const std::string rest = DropControlCharacters(blank == std::string_view::npos ? "" : body.substr(blank + 1));
      Tagged(isPublic, current, user, tag, rest);
      return;
    }
    // The ignore list filters plain text here and actions in Tagged. Protocol and start messages
    // pass it.
    if (Ignored(sender)) return;
    const std::string clean = DropControlCharacters(text);
    if (isPublic)
      events.PublicMessage(kIrcOk, current, user, clean);
    else
      events.PrivateMessage(kIrcOk, user, clean);
  }

  void Tagged(bool isPublic, const IrcChannel& current, IrcUser user, const std::string& tag, const std::string& rest) {
    if (tag == "ACTION") {
      if (Ignored(user.name)) return;
      if (isPublic)
        events.PublicAction(kIrcOk, current, user, rest);
      else
        events.PrivateAction(kIrcOk, user, rest);
    } else if (tag == kProtocolTag) {
      if (isPublic)
        events.PublicProtocol(kIrcOk, current, user, rest);
      else
        events.PrivateProtocol(kIrcOk, user, rest);
    } else if (tag == kStartTag && isPublic) {
      if (!ParseAddress(rest, user.address)) return;
      events.UserAddresses({user});
    }
  }
};

IrcClient::IrcClient(IrcEvents& events) : state_(std::make_unique<State>(events)) {}

IrcClient::~IrcClient() = default;

// Order matters: stored reports first, then held lines, then new reads, so events keep the order
// the server sent them.
void IrcClient::Pump() {
  State& s = *state_;
  if (s.serverListPending) {
    s.serverListPending = false;
    s.events.ServerList(kIrcOk, {s.listed});
  }
  // A stored failure means there is no socket, so nothing else can happen this time.
  if (s.loginFailure != 0) {
    const int32_t failure = s.loginFailure;
    s.loginFailure = 0;
    s.events.Connected(failure, std::string());
    return;
  }
  s.DeliverHeld();
  if (s.socket < 0) return;
  if (s.phase == Phase::kConnecting) s.FinishConnect();
  // FinishConnect may have failed the login, closing the socket, or may still be waiting.
  if (s.socket < 0 || s.phase == Phase::kConnecting) return;
  s.Flush();
  s.Read(true);
}

// For times when events cannot be handled: it sends and reads, answering PINGs, and holds
// everything else for Pump.
void IrcClient::KeepAlive() {
  State& s = *state_;
  if (s.socket < 0 || s.phase == Phase::kConnecting || s.phase == Phase::kClosed) return;
  s.Flush();
  s.Read(false);
}

// No server is asked: the one given is reported back as the only server on the next Pump.
void IrcClient::RequestServerList(const std::string& host, uint16_t port, const std::string& name,
                                  const std::string& password) {
  IrcServer server;
  server.host = host;
  server.port = port;
  server.name = name;
  server.password = password;
  state_->listed = server;
  state_->serverListPending = true;
}

// It answers false only when no socket can be made. Every other failure is stored and reported as
// a failed Connected on the next Pump.
bool IrcClient::Connect(const IrcServer& server) {
  State& s = *state_;
  s.Reset();
  s.nick = server.name;
  // A name that fails IrcWordOk or starts with one of "!@#&+" is refused before any lookup.
  if (!IrcWordOk(server.name) || server.name.find_first_of("!@#&+") == 0) {
    s.loginFailure = kIrcBadNick;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Only the first IPv4 address found is tried.
  if (getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &found) != 0 || !found) {
    s.loginFailure = kIrcFailed;
    return true;
  }
  s.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.socket < 0) {
    freeaddrinfo(found);
    return false;
  }
  const int result = ::connect(s.socket, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  // A nonblocking connect normally answers EINPROGRESS; FinishConnect learns the outcome.
  if (result != 0 && errno != EINPROGRESS) {
    s.Close();
    s.loginFailure = kIrcFailed;
    return true;
  }
  // The phase is set before queuing so that SendLine accepts the lines, while Flush holds them
  // until the connect completes.
  s.phase = Phase::kConnecting;
  const std::string password = DropControlCharacters(server.password);
  const std::string realName = server.name;
  if (!password.empty()) s.SendLine("PASS", &password);
  s.SendLine("NICK " + server.name);
  s.SendLine("USER " + server.name + " 0 *", &realName);
  return true;
}

void IrcClient::ListChannels(int type) {
  // The server makes a connection wait a while after every list it asks for: while one is on
  // its way, its answer serves this request too.
  if (state_->listPending) return;
  // The old listing is cleared so the answer holds only the channels of this LIST.
  state_->listPending = true;
  state_->listing.clear();
  state_->SendLine("LIST");
}

bool IrcClient::JoinChannel(const IrcChannel& channel) {
  State& s = *state_;
  const std::string wire = WireName(channel);
  if (wire.empty() || s.phase != Phase::kConnected) return false;
  // A game channel asked for here is always a create; a chat channel is a plain join.
  s.pending = channel.type == kIrcGameChannel ? Pending::kCreate : Pending::kJoin;
  s.pendingWire = wire;
  s.pendingChannel = channel;
  // The key is dropped so it is kept neither in the current channel nor in the channels events
  // report.
  s.pendingChannel.key.clear();
  s.names.clear();
  s.SendLine("JOIN " + wire);
  return true;
}

// Always a plain join, so an existing game channel can be entered. A key that fails IrcWordOk is
// left out of the JOIN line.
bool IrcClient::JoinChannelWithKey(const IrcChannel& channel) {
  State& s = *state_;
  const std::string wire = WireName(channel);
  if (wire.empty() || s.phase != Phase::kConnected) return false;
  s.pending = Pending::kJoin;
  s.pendingWire = wire;
  s.pendingChannel = channel;
  s.pendingChannel.key.clear();
  s.names.clear();
  if (IrcWordOk(channel.key))
    s.SendLine("JOIN " + wire + " " + channel.key);
  else
    s.SendLine("JOIN " + wire);
  return true;
}

void IrcClient::LeaveChannel() {
  // The channel is left only when the server echoes the PART, through Parted.
  if (!state_->channelWire.empty()) state_->SendLine("PART " + state_->channelWire);
}

void IrcClient::ListUsers() {
  if (state_->channelWire.empty()) return;
  // Marks the coming names list as asked for, so NamesEnd reports it with UserList.
  state_->namesRequested = true;
  state_->SendLine("NAMES " + state_->channelWire);
}

void IrcClient::SendPublic(const std::string& text) {
  if (!state_->channelWire.empty()) state_->SendText(state_->channelWire, text);
}

void IrcClient::SendPrivate(const std::string& user, const std::string& text) {
  // A private target must pass IrcWordOk and must not look like a channel, or nothing is sent.
  if (IrcWordOk(user) && !IsChannelName(user)) state_->SendText(user, text);
}

void IrcClient::SendPublicAction(const std::string& text) {
  if (!state_->channelWire.empty()) state_->SendTagged(state_->channelWire, "ACTION", text);
}

void IrcClient::SendPrivateAction(const std::string& user, const std::string& text) {
  if (IrcWordOk(user) && !IsChannelName(user)) state_->SendTagged(user, "ACTION", text);
}

void IrcClient::SendPublicProtocol(const std::string& text) {
  if (!state_->channelWire.empty()) state_->SendTagged(state_->channelWire, kProtocolTag, text);
}

void IrcClient::SendPrivateProtocol(const std::string& user, const std::string& text) {
  if (IrcWordOk(user) && !IsChannelName(user)) state_->SendTagged(user, kProtocolTag, text);
}

void IrcClient::AnnounceGame(const std::string& address) {
  // Only a dotted-quad address is announced. It goes out in its text form, and receivers parse it
  // back into a number.
  uint32_t parsed = 0;
  if (!state_->channelWire.empty() && ParseAddress(address, parsed))
    state_->SendTagged(state_->channelWire, kStartTag, address);
}

void IrcClient::Logoff() {
  const std::string reason = "Leaving";
  // Sent like any other line; the closing connection is then reported by Pump as a disconnect.
  state_->SendLine("QUIT", &reason);
}

void IrcClient::Kick(const std::string& user) {
  if (!state_->channelWire.empty() && IrcWordOk(user)) state_->SendLine("KICK " + state_->channelWire + " " + user);
}

void IrcClient::Ban(const std::string& user) {
  // The ban mask is user!*@*. Names containing '!', '@' or '*' are refused so they cannot widen
  // the mask.
  if (!state_->channelWire.empty() && IrcWordOk(user) && user.find_first_of("!@*") == std::string::npos)
    state_->SendLine("MODE " + state_->channelWire + " +b " + user + "!*@*");
}

void IrcClient::SetAway(bool away) {
  // A new connection is not away: only a change goes to the server.
  if (away == state_->away) return;
  state_->away = away;
  const std::string text = "Away";
  if (away)
    state_->SendLine("AWAY", &text);
  else
    state_->SendLine("AWAY");
}

void IrcClient::SetIgnore(const std::string& user, bool ignore) {
  auto& list = state_->ignored;
  // Any earlier entry for the name is removed first, so repeated ignores never duplicate it and
  // unignoring removes it. The list is capped at 1000.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& n) { return IrcSameName(n, user); }),
             list.end());
  if (ignore && list.size() < 1000) list.push_back(user);
}

bool IrcClient::IsIgnored(const std::string& user) const { return state_->Ignored(user); }

void IrcClient::SelectChannelType(int type) { state_->shownType = type; }

int IrcClient::UserCount() const { return state_->userCount; }

std::string IrcClient::LocalAddress() const {
  // The address our side of the socket is bound to, in dotted form, or empty when there is no
  // socket or it cannot be read.
  if (state_->socket < 0) return {};
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(state_->socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) return {};
  return text;
}

void IrcClient::ReceiveForTest(const std::string& nick, const char* data, size_t size) {
  State& s = *state_;
  // Fakes a finished login under the given nick when not connected, so the data given is handled
  // as server lines at once.
  if (s.phase != Phase::kConnected) {
    s.Reset();
    s.nick = nick;
    s.registered = true;
    s.phase = Phase::kConnected;
  }
  s.splitter.Add(data, size);
  s.DeliverLines();
}

bool IrcClient::IsConnected() const { return state_->phase == Phase::kConnected; }

}  // namespace platform
