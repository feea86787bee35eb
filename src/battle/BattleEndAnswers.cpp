// The battle's own answers about its end: the awards the end screen lists (the named list the
// script's EXPERIENCE events fill, and the total those events can give), and the defeat
// messages that the script and the effects put on the defeat screen.
#include <string>

#include "battle/Battle.h"
#include "battle/BattleEndScreen.h"
#include "battle/NamedList.h"
#include "battle/Script.h"
#include "battle/ScriptActors.h"
#include "core/Options.h"

namespace {

class CBattleEndFacts : public IBattleEndFacts {
 public:
  int AwardCount() override {
    const CNamedList* list = GetNamedList();
    return list ? list->count : 0;
  }
  BattleAward Award(int index) override {
    const CNamedList* list = GetNamedList();
    const CNamedList::Entry* entry = list ? list->At(index) : nullptr;
    if (!entry) return {};
    return {entry->name, entry->value, entry->item};
  }
  int TotalExperience() override { return g_script.GetTotalExperience(); }
  std::string RealmName() override { return g_realmName; }
  int Region() override { return g_battleSetup.region; }
};

class CScriptBattleEnd : public IScriptBattleEnd {
 public:
  std::string DefeatMessage(int n) override {
    const char* text = GetDefeatMessage(n);
    return text ? text : "";
  }
  void SetBattleEndMessage(const std::string& text) override { ::SetBattleEndMessage(text.c_str()); }
};

CBattleEndFacts g_endFacts;
CScriptBattleEnd g_scriptEnd;

}  // namespace

void InstallBattleEndAnswers() {
  g_battleEndFacts.Install(&g_endFacts);
  g_scriptBattleEnd.Install(&g_scriptEnd);
}

void UninstallBattleEndAnswers() {
  g_battleEndFacts.Install(nullptr);
  g_scriptBattleEnd.Install(nullptr);
}
