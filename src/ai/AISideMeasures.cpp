/*
 * Builds the list of measure terms for how the caster's side stands and passes it to
 * EvaluateMeasures. The attackers are measured against the side when there are any; otherwise the
 * caster's node is.
 */
#include "ai/AISideMeasures.h"

#include <vector>

#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIMeasures.h"

namespace {

using namespace ai_measure;

// Moves an own-side measure id into the enemy group's range by adding kAIEnemyMeasureOffset.
constexpr int EG(int own) { return own + kAIEnemyMeasureOffset; }

constexpr MeasureTerm kSpeed{0.5, -EG(kAverageMaxSpeed)};
constexpr MeasureTerm kSideTerms[] = {
    {0.5, EG(kNCreatures)}, {0.5, EG(kAverageHealth)}, {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}};
constexpr MeasureTerm kAttackerTerms[] = {
    {0.5, -kNCreatures}, {0.5, -kAverageHealth}, {0.5, -kSpecificHth}, {0.5, -kSpecificLrc}};

}  // namespace

// Terms keep this order: the four attacker terms (only when attacked), then speed, then the four
// side terms. For example, an attacked side with weighSpeed gives 4 + 1 + 4 = 9 terms.
void EvaluateSideMeasures(CAIGroupNode* casterNode, CAIGroupNode* side, CAIGroupNode* attackers, bool weighSpeed,
                          float& weight, float& certainty) {
  const bool attacked = CountMembers(attackers) > 0;
  std::vector<MeasureTerm> terms;
  if (attacked) terms.assign(std::begin(kAttackerTerms), std::end(kAttackerTerms));
  if (weighSpeed) terms.push_back(kSpeed);
  terms.insert(terms.end(), std::begin(kSideTerms), std::end(kSideTerms));
  EvaluateMeasures(attacked ? attackers : casterNode, side, weight, certainty, terms);
}
