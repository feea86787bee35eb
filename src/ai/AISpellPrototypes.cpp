// The prototypes of the spell decisions, by type; the prototype table asks here.
#include "ai/AIAimedCreatureSpells.h"
#include "ai/AIBesideEnemySpells.h"
#include "ai/AIBlastSpells.h"
#include "ai/AIChainSpellDecision.h"
#include "ai/AIClusterSpellDecisions.h"
#include "ai/AIDestinationSpellDecision.h"
#include "ai/AIEnemyCreatureSpells.h"
#include "ai/AIFieldSpells.h"
#include "ai/AIHasteDecisions.h"
#include "ai/AIMissileSpells.h"
#include "ai/AIOwnCreatureSpells.h"
#include "ai/AIOwnSideSpells.h"
#include "ai/AIPlaceSpells.h"
#include "ai/AIPrototypes.h"
#include "ai/AIRaiseDeadDecision.h"
#include "ai/AIRicochetDecision.h"
#include "ai/AIRouteSpellDecision.h"
#include "ai/AIScriptSpellDecision.h"
#include "ai/AISummoningPlaceDecision.h"

// Answers the prototype instance of each spell decision type, the one the prototype table works
// from, and null for any type without a case here. Most cases hand over DecisionPrototype of the
// type's own class. The two area-field cases differ: CAIAreaFieldSpell is built with a decision
// type and a spell number, so each of those types keeps its own function-local static instance,
// constructed on the first request for that type and kept for the rest of the program.
CAIDecision* BuiltSpellPrototype(int type) {
  switch (type) {
    case kAIRouteSpellDecisionType:
      return DecisionPrototype<CAIRouteSpellDecision>();
    // A static of its own for this type, holding the decision type and spell 34; the other
    // area-field type has a separate instance, so the two never share state.
    case kAISpell34DecisionType: {
      static CAIAreaFieldSpell prototype(kAISpell34DecisionType, 34);
      return &prototype;
    }
    case kAIEarthBindDecisionType:
      return DecisionPrototype<CAIEarthBindDecision>();
    case kAIProvokeDecisionType:
      return DecisionPrototype<CAIProvokeDecision>();
    case kAISubversionDecisionType:
      return DecisionPrototype<CAISubversionDecision>();
    case kAILevitateDecisionType:
      return DecisionPrototype<CAILevitateDecision>();
    case kAIChainDecisionType:
      return DecisionPrototype<CAIChainDecision>();
    case kAIHealingDecisionType:
      return DecisionPrototype<CAIHealingDecision>();
    case kAIHoldDecisionType:
      return DecisionPrototype<CAIHoldDecision>();
    case kAIRaiseDeadDecisionType:
      return DecisionPrototype<CAIRaiseDeadDecision>();
    case kAIManaSourceDecisionType:
      return DecisionPrototype<CAIManaSourceDecision>();
    case kAIMissileDecisionType:
      return DecisionPrototype<CAIMissileDecision>();
    case kAISpell72DecisionType:
      return DecisionPrototype<CAISpell72Decision>();
    case kAIIronSkinDecisionType:
      return DecisionPrototype<CAIIronSkinDecision>();
    case kAISpell78DecisionType:
      return DecisionPrototype<CAISpell78Decision>();
    case kAIBlastDecisionType:
      return DecisionPrototype<CAIBlastDecision>();
    case kAIMightyBlowDecisionType:
      return DecisionPrototype<CAIMightyBlowDecision>();
    case kAIFlightDecisionType:
      return DecisionPrototype<CAIFlightDecision>();
    // The second area-field instance, built the same way with its own type and spell 88.
    case kAISpell88DecisionType: {
      static CAIAreaFieldSpell prototype(kAISpell88DecisionType, 88);
      return &prototype;
    }
    case kAISpell68DecisionType:
      return DecisionPrototype<CAISpell68Decision>();
    case kAISpell69DecisionType:
      return DecisionPrototype<CAISpell69Decision>();
    case kAISpell70DecisionType:
      return DecisionPrototype<CAISpell70Decision>();
    case kAISpell75DecisionType:
      return DecisionPrototype<CAISpell75Decision>();
    case kAISpell91DecisionType:
      return DecisionPrototype<CAISpell91Decision>();
    case kAISpell92DecisionType:
      return DecisionPrototype<CAISpell92Decision>();
    // The script's spell type has no fixed spell (SpellOfDecisionType answers -1 for it), yet it
    // gets its prototype like any other type.
    case kAIScriptSpellDecisionType:
      return DecisionPrototype<CAIScriptSpellDecision>();
    case kAISpell73DecisionType:
      return DecisionPrototype<CAISpell73Decision>();
    case kAISpell65DecisionType:
      return DecisionPrototype<CAISpell65Decision>();
    case kAISpell35DecisionType:
      return DecisionPrototype<CAISpell35Decision>();
    case kAISpell55DecisionType:
      return DecisionPrototype<CAISpell55Decision>();
    case kAISpell22DecisionType:
      return DecisionPrototype<CAISpell22Decision>();
    case kAISpell81DecisionType:
      return DecisionPrototype<CAISpell81Decision>();
    case kAISpell85DecisionType:
      return DecisionPrototype<CAISpell85Decision>();
    case kAISpell42DecisionType:
      return DecisionPrototype<CAISpell42Decision>();
    case kAISpell82DecisionType:
      return DecisionPrototype<CAISpell82Decision>();
    // The single and the group variant of spell 82 are separate types with separate classes, each
    // answered with its own prototype.
    case kAISpell82GroupDecisionType:
      return DecisionPrototype<CAISpell82GroupDecision>();
    case kAISpell86DecisionType:
      return DecisionPrototype<CAISpell86Decision>();
    case kAISpell62DecisionType:
      return DecisionPrototype<CAISpell62Decision>();
    case kAISpell43DecisionType:
      return DecisionPrototype<CAISpell43Decision>();
    case kAISpell58DecisionType:
      return DecisionPrototype<CAISpell58Decision>();
    case kAISpell77DecisionType:
      return DecisionPrototype<CAISpell77Decision>();
    case kAISpell76DecisionType:
      return DecisionPrototype<CAISpell76Decision>();
    case kAISpell38DecisionType:
      return DecisionPrototype<CAISpell38Decision>();
    // An unlisted type answers null; the types without a spell decision, and any spell type that
    // has no case above, end here.
    default:
      return nullptr;
  }
}
