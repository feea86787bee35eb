#pragma once
// The ENet backend of the network session: machines in separate processes, or on separate
// computers, over UDP. The machine that creates a session listens on the game port and answers
// session queries on the list port; a joining machine says hello with our application id, gets
// a machine number and the roster from the host, and opens a link to every other machine, so
// that the machines form a full mesh of at most five. Guaranteed messages travel reliable and
// in order; the others unreliable and unsequenced, fragments included (a host frame is larger
// than a datagram): whole or not at all. When a machine falls silent for the keep-alive time
// its links drop and its players are gone (told as lost, unlike those of a machine that left);
// when the host goes, the surviving machine with the lowest number becomes the host and is told
// so. A thread of the endpoint's own services the links every few milliseconds, so that they
// live while the game is busy elsewhere; what arrives waits in the players' inboxes until the
// game receives it. Connection requests never completed are let go within two seconds.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/NetEndpoint.h"

namespace platform {

// Faults injected into what arrives, for tests and benches, drawn from the machine's own
// generator: datagrams lost (guaranteed messages come again, the others are gone), messages
// late, and messages that are not guaranteed doubled or held back behind later ones for a few
// milliseconds.
struct EnetImpairment {
  double loss = 0;        // a datagram is dropped
  double duplicate = 0;   // a message arrives a second time, a little later
  double reorder = 0;     // a message is held back
  uint32_t delayMs = 0;   // every message arrives this much later
  uint32_t jitterMs = 0;  // and up to this much more, drawn for each (guaranteed ones keep their order)
  uint64_t seed = 1;
  // While set, every datagram that arrives is dropped: the machine is cut off from the others
  // (what it sends still leaves, until its links to the silent machines drop).
  std::shared_ptr<std::atomic<bool>> cutOff;
};

struct EnetOptions {
  std::string bindAddress;                        // "" every interface, "127.0.0.1" this machine only
  uint16_t gamePort = 0;                          // where a created session listens; 0 any free port
  uint16_t listPort = 0;                          // where hosts answer and machines ask for sessions
  std::string searchAddress = "255.255.255.255";  // where session queries go, until set otherwise
  uint32_t joinTimeoutMs = 10000;                 // a join's hello waits this long for the roster
  uint32_t keepAliveMs = 5000;                    // a link silent this long drops
  EnetImpairment impairment;
  // Tests of hostile machines: Send takes any sender id, as a forged message would carry it.
  bool forgeSenders = false;
  // Tests of hostile machines: CreatePlayer makes a player however full or closed the session
  // is, and announces it to the others.
  bool createPlayersBeyondLimits = false;
  // Tests of hostile machines: may change the bytes of each message this machine sends (cut
  // them short, spoil a record) before the message goes.
  std::function<void(std::vector<uint8_t>& bytes)> alterSent;
  // Tests of a machine that misses a guaranteed message: answers true for the bytes of a message
  // that arrived which is then thrown away, as if it had never come.
  std::function<bool(const std::vector<uint8_t>& bytes)> dropArrived;
  // Tests of a machine that gets a message late: for the bytes of a message that arrived, answers
  // what says when its player may receive it (asked as the links are serviced, until it says
  // yes), or nothing for a message that goes on at once.
  std::function<std::function<bool()>(const std::vector<uint8_t>& bytes)> holdArrived;
  // Lines about refused peers and malformed bytes; none when empty.
  std::function<void(const std::string&)> log;
};

// A machine of the ENet network; null when ENet cannot start.
std::unique_ptr<NetEndpoint> CreateEnetEndpoint(const EnetOptions& options);

// The port a created session actually listens on (after asking for any free one), and the list
// port its host answers on; 0 when the endpoint is not an ENet host.
uint16_t EnetGamePort(const NetEndpoint& endpoint);
uint16_t EnetListPort(const NetEndpoint& endpoint);

// Tests: a frozen endpoint neither services its links nor answers, as a process that stopped
// (its messages wait in the socket); thawed, it goes on where it stood.
void EnetFreezeForTests(NetEndpoint& endpoint, bool frozen);

}  // namespace platform
