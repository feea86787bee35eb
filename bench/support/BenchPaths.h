#pragma once
// The paths a bench program uses, for the programs whose build defines them (the macros
// VRASK_FORGED_DATA, VRASK_NET_PEER, VRASK_BARE_WINDOW and VRASK_GAME_PROGRAM call them:
// cmake/Subsystem.cmake, vrask_path_macro).

namespace bench_paths {

const char* ForgedData();
const char* NetPeerProgram();
const char* BareWindowProgram();
const char* GameProgram();

}  // namespace bench_paths
