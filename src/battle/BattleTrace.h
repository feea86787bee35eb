#pragma once
// The frame trace of unattended battles: one line a battle frame into a text file the spine
// names at start-up (from the environment), so that a run can be checked afterwards: the
// frame and tick, the words of the frame's validation record, a hash of the creatures' battle
// fields (never what this machine shows or selects), per active army the creatures that moved,
// the blows struck, its wizard's mana and the blows its wizard struck (the words of each army
// only ever grow at its end, so that readers of the older ones keep working), the computer
// players' groups, decisions and
// generator word, the walks creatures started from their homes, the walks a player's commands
// order (taken up by the creature or refused), and what the motion probe saw (MotionProbe.h):
// creatures thrown across the map, stuns past their limit, earth binds.
// Two runs of one seed give the same trace.

class CBattle;

// Opens the trace (a null or empty path: none); the file is written anew.
void OpenBattleTrace(const char* path);
void CloseBattleTrace();
// A line of its own in the trace (an event of the battle); nothing without a trace.
void WriteBattleTraceNote(const char* text);
// A line for a beat of the battle's script: "frame <f> script event <n> <what>", n the event's
// number in its script (its section, from 1).
void WriteScriptEventNote(int record, const char* what);
// Who hears of each beat of the battle's script as it comes, traced or not (the scripted input
// of unattended runs, whose orders wait for beats); null: none.
using ScriptBeatListener = void (*)(int record, const char* what);
void SetScriptBeatListener(ScriptBeatListener listener);
// The line of the frame just run; nothing without a trace.
void WriteBattleTraceFrame(const CBattle& battle);
