// The prototypes of the group decisions (types 6-14); the prototype table asks here, so every
// group type competes for every group.
#include "ai/AICollectManaDecision.h"
#include "ai/AIEngageGroupDecision.h"
#include "ai/AIEvadeDecision.h"
#include "ai/AIExploreDecision.h"
#include "ai/AIFetchObjectDecision.h"
#include "ai/AIGuardWizardDecision.h"
#include "ai/AIPrototypes.h"
#include "ai/AIRallyDecision.h"
#include "ai/AIRegionDecision.h"

// Returns the prototype that DecisionPrototype gives for the decision class matching a group
// decision type. Nine types are handled, each with its own class; engage and engage-safely are
// separate types with separate classes.
CAIDecision* BuiltGroupPrototype(int type) {
  switch (type) {
    case kAIEngageGroupDecisionType:
      return DecisionPrototype<CAIEngageGroupDecision>();
    case kAIEngageGroupSafelyDecisionType:
      return DecisionPrototype<CAIEngageGroupSafelyDecision>();
    case kAIRegionDecisionType:
      return DecisionPrototype<CAIRegionDecision>();
    case kAICollectManaDecisionType:
      return DecisionPrototype<CAICollectManaDecision>();
    case kAIRallyDecisionType:
      return DecisionPrototype<CAIRallyDecision>();
    case kAIExploreDecisionType:
      return DecisionPrototype<CAIExploreDecision>();
    case kAIEvadeDecisionType:
      return DecisionPrototype<CAIEvadeDecision>();
    case kAIFetchObjectDecisionType:
      return DecisionPrototype<CAIFetchObjectDecision>();
    case kAIGuardWizardDecisionType:
      return DecisionPrototype<CAIGuardWizardDecision>();
    // Any other type, such as a unit-level type, yields nullptr, so the caller can tell that the
    // type is not a group type.
    default:
      return nullptr;
  }
}
