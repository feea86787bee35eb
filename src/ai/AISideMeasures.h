#pragma once
// The side terms that the cell-target spell decisions add to a candidate's score: how the
// caster's side stands, judged against its attackers when anyone attacks it.

class CAIGroupNode;

// With no creature in `attackers`: the caster's node against the side with 0.5 on each of the
// enemy group's count, average health and specific strengths; else the attackers against the
// side with 0.5 on each of the own count, average health and specific strengths counted
// against, and the same four of the side. With `weighSpeed`, 0.5 on the enemy group's average
// top speed, counted against, goes before the enemy group's count.
void EvaluateSideMeasures(CAIGroupNode* casterNode, CAIGroupNode* side, CAIGroupNode* attackers, bool weighSpeed,
                          float& weight, float& certainty);
