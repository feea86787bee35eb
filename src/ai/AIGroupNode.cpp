/*
 * Keeps trees of group nodes and walks them through per-node cursors. GroupFirstMember claims a
 * cursor on a node and, recursively, on its first child. NextLeaf and GroupNextMember then resume
 * depth-first from the saved positions, and each node frees its cursor when its part of the walk
 * runs out. g_aiMinGroupLevel is checked as each leaf is reached, so raising it hides low leaves
 * from every walk at once. The counting, centre, membership and cast-wait helpers are built on
 * such walks. ReconcileAssignments first makes every leaf active and then walks the tree, dropping
 * leaves that the side's memory no longer confirms.
 */
#include "ai/AIGroupNode.h"

#include <algorithm>
#include <climits>

#include "ai/AIDecision.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/ManaWait.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

// The default of 3 means dropped (0) and new (1) leaves stay out of walks unless a GroupLevelScope
// lowers the level.
int g_aiMinGroupLevel = kGroupLevelActive;

// Positions are left unset here because GroupFirstMember writes cursorPos and cursorSub whenever
// it claims a cursor.
CAIGroupNode::CAIGroupNode(int kind) : kind(kind) {
  for (int i = 0; i < kGroupWalkCursors; ++i) {
    cursorFree[i] = 1;
    cursorPos[i] = 0;
    cursorSub[i] = 0;
  }
}

CAIGroupNode::~CAIGroupNode() {
  GroupLevelScope all(0);
  for (CAIGroupNode* child : children)
    if (child) child->parent = nullptr;
  // Going through RemoveChild, rather than erasing directly, also shifts the parent's running
  // walks so that they neither skip nor repeat the sibling that follows.
  if (parent) parent->RemoveChild(this);
}

void CAIGroupNode::AddChild(CAIGroupNode* child) {
  // Refusing a child that already has a parent keeps each node in at most one tree, and the self
  // test stops a one-node loop.
  if (IsLeaf() || !child || child->parent || child == this) return;
  children.push_back(child);
  child->parent = this;
}

void CAIGroupNode::RemoveChild(CAIGroupNode* child) {
  if (IsLeaf()) return;
  const auto found = std::find(children.begin(), children.end(), child);
  if (found == children.end()) return;
  // The index is taken before the erase, because the iterator is no longer valid afterwards.
  const size_t removed = static_cast<size_t>(found - children.begin());
  children.erase(found);
  for (int i = 0; i < kGroupWalkCursors; ++i) {
    if (cursorFree[i]) continue;
    // Example: with children A B C D, a walk standing at position 3 (D) when B (position 1) leaves
    // moves back to 2, which is D again.
    if (cursorPos[i] > removed) {
      --cursorPos[i];
    } else if (cursorPos[i] == removed && removed < children.size()) {
      // The walk stood inside the child that left: it goes on with the one that took its place.
      cursorSub[i] = GroupFirstMember(children[removed]);
    }
  }
  // The parent link is cleared last, after every walk has been adjusted.
  child->parent = nullptr;
}

void CAIGroupNode::RemoveAllChildren() {
  for (CAIGroupNode* child : children)
    if (child) child->parent = nullptr;
  children.clear();
  // Saved positions would index a list that is now empty, so every walk of this node ends here;
  // the cursors of the detached children are left untouched.
  for (int i = 0; i < kGroupWalkCursors; ++i) cursorFree[i] = 1;
}

// A walk holds one cursor on every node along its current path, because claiming a cursor on a
// node also claims one on its first child. When all eight are busy, the cursor named by nextCursor
// is taken over in rotation; for example, with nextCursor 7, cursor 7 is reused and nextCursor
// wraps to 0.
int GroupFirstMember(CAIGroupNode* node) {
  int cursor = kNoWalkCursor;
  for (int i = 0; i < kGroupWalkCursors; ++i) {
    if (node->cursorFree[i]) {
      cursor = i;
      break;
    }
  }
  if (cursor == kNoWalkCursor) {
    cursor = node->nextCursor;
    node->nextCursor = (node->nextCursor + 1) % kGroupWalkCursors;
  }
  node->cursorPos[cursor] = 0;
  node->cursorFree[cursor] = 0;
  // On a leaf, cursorSub 0 means "not yet yielded"; on an inner node it holds the cursor index of
  // the walk inside the current child.
  node->cursorSub[cursor] = !node->IsLeaf() && !node->children.empty() ? GroupFirstMember(node->children[0]) : 0;
  return cursor;
}

CAIGroupNode* NextLeaf(CAIGroupNode* node, int cursor) {
  if (!node || cursor < 0 || cursor >= kGroupWalkCursors) return nullptr;
  if (node->IsLeaf()) {
    // The level is tested when the leaf is reached, not when the walk starts, so a leaf whose
    // level changes between calls is judged by its current level.
    if (node->cursorSub[cursor] == 0 && node->level >= g_aiMinGroupLevel) {
      node->cursorSub[cursor] = 1;
      return node;
    }
    node->cursorFree[cursor] = 1;
    return nullptr;
  }
  while (node->cursorPos[cursor] < node->children.size()) {
    CAIGroupNode* child = node->children[node->cursorPos[cursor]];
    if (CAIGroupNode* leaf = NextLeaf(child, node->cursorSub[cursor])) return leaf;
    // Once the last child is used up, no new sub-walk is claimed; the loop then exits and the
    // cursor is freed.
    if (++node->cursorPos[cursor] < node->children.size())
      node->cursorSub[cursor] = GroupFirstMember(node->children[node->cursorPos[cursor]]);
  }
  node->cursorFree[cursor] = 1;
  return nullptr;
}

CCreature* GroupNextMember(CAIGroupNode* node, int cursor) {
  CAIGroupNode* leaf = NextLeaf(node, cursor);
  return leaf ? leaf->creature : nullptr;
}

// Only the position moves here; inner children are always returned, and only leaves are filtered
// by level.
CAIGroupNode* NextChild(CAIGroupNode* node, int cursor) {
  if (!node || cursor < 0 || cursor >= kGroupWalkCursors) return nullptr;
  while (node->cursorPos[cursor] < node->children.size()) {
    CAIGroupNode* child = node->children[node->cursorPos[cursor]++];
    if (child->IsLeaf() && child->level < g_aiMinGroupLevel) continue;
    return child;
  }
  node->cursorFree[cursor] = 1;
  return nullptr;
}

int CountChildren(CAIGroupNode* node) {
  if (!node) return 0;
  const int cursor = GroupFirstMember(node);
  int count = 0;
  while (NextChild(node, cursor)) ++count;
  return count;
}

int CountMembers(CAIGroupNode* node) {
  if (!node) return 0;
  const int cursor = GroupFirstMember(node);
  int count = 0;
  while (GroupNextMember(node, cursor)) ++count;
  return count;
}

// The rest of the walk is drained so that the cursor ends up free instead of staying claimed.
CCreature* FirstMember(CAIGroupNode* node) {
  if (!node) return nullptr;
  const int cursor = GroupFirstMember(node);
  CCreature* first = GroupNextMember(node, cursor);
  if (first)
    while (GroupNextMember(node, cursor)) {
    }
  return first;
}

// The scope puts the previous level back when the function returns.
bool HasMemberAtLevel(CAIGroupNode* node, int level) {
  GroupLevelScope scope(level);
  return FirstMember(node) != nullptr;
}

// Positions are left as they are, because the next GroupFirstMember rewrites them.
void ResetWalks(CAIGroupNode* node) {
  if (!node) return;
  for (int i = 0; i < kGroupWalkCursors; ++i) node->cursorFree[i] = 1;
  for (CAIGroupNode* child : node->children) ResetWalks(child);
}

// Only the levels of leaves change; inner nodes keep their own level.
void ActivateAll(CAIGroupNode* node) {
  if (!node) return;
  if (node->IsLeaf()) {
    node->level = kGroupLevelActive;
    return;
  }
  for (CAIGroupNode* child : node->children) ActivateAll(child);
}

CAIGroupNode* TopGroup(CAIGroupNode* node) {
  while (node && node->parent) node = node->parent;
  return node;
}

// The search goes down through children only, so a stale node pointer is compared with live
// pointers but is never dereferenced.
bool HoldsNode(const CAIGroupNode* group, const CAIGroupNode* node) {
  if (!group || !node) return false;
  if (group == node) return true;
  for (const CAIGroupNode* child : group->children)
    if (HoldsNode(child, node)) return true;
  return false;
}

// This follows parent links from node, so node itself must still be alive.
bool IsAncestorOrSelf(const CAIGroupNode* ancestor, const CAIGroupNode* node) {
  for (; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// The mean is updated incrementally with integer division, which truncates toward zero. Example
// without wrapping: a mean x of 10 over one point, plus px 20 with n 2, gives 10 + 10/2 = 15.
void AddToCentre(int& x, int& y, int& z, int n, int px, int py, int pz) {
  x = CWrapCoord::WrapX(x + WrapDeltaX(x, px) / n);
  y = CWrapCoord::WrapY(y + WrapDeltaY(y, py) / n);
  z += (pz - z) / n;
}

// Starting from 0 does not skew the result, because the first member enters with n 1 and so sets
// the centre exactly to its cell.
void GroupCentre(CAIGroupNode* node, int& x, int& y, int& z) {
  x = y = z = 0;
  if (!node) return;
  int n = 0;
  const int cursor = GroupFirstMember(node);
  while (CCreature* member = GroupNextMember(node, cursor))
    AddToCentre(x, y, z, ++n, member->cellX, member->cellY, member->level);
}

// An empty group gives true. The walk stops at the first member without a path node, so its cursor
// stays claimed until it is reused.
bool AllMembersOnPathNodes(CAIGroupNode* node) {
  const int cursor = GroupFirstMember(node);
  while (CCreature* member = GroupNextMember(node, cursor))
    if (member->nodeRoute.NearestNode() == -1) return false;
  return true;
}

// A member counts as bound if it is earth-bound or if its group in controller 0 runs a region-type
// decision.
bool NoMemberBound(CAIGroupNode* node) {
  const int cursor = GroupFirstMember(node);
  while (CCreature* member = GroupNextMember(node, cursor)) {
    if (member->earthBind) return false;
    const CAIDecision* unitDecision = GetGroupDecision(*member, 0);
    if (unitDecision && DecisionType(unitDecision) == kAIRegionDecisionType) return false;
  }
  return true;
}

bool GroupHasWizard(CAIGroupNode* node) {
  const int cursor = GroupFirstMember(node);
  while (CCreature* member = GroupNextMember(node, cursor))
    if (member->IsWizard()) return true;
  return false;
}

// An empty group gives false.
bool GroupHasRealMember(CAIGroupNode* node) {
  const int cursor = GroupFirstMember(node);
  while (CCreature* member = GroupNextMember(node, cursor))
    if (!member->illusion) return true;
  return false;
}

bool BestCastWait(CAIGroupNode* targets, CAIGroupNode* casterLeaf, int spell, int& wait) {
  // wait is set before the null test, so a caller always sees INT_MAX when nothing counts.
  wait = INT_MAX;
  // No target group (a measure taken without an own group, say): nobody to cast at.
  if (!targets) return false;
  return BestCastWaitAtArmies(MemberArmies(targets), casterLeaf, spell, wait);
}

// wait is the minimum over the armies that SpellPermits allows. Example: for armies {2, 5}, where
// 2 is not permitted and 5 sees a wait of 40, the result is wait 40 and true.
bool BestCastWaitAtArmies(std::span<const int> armies, const CAIGroupNode* casterLeaf, int spell, int& wait) {
  wait = INT_MAX;
  if (!casterLeaf || !casterLeaf->creature || !casterLeaf->creature->IsWizard()) return false;
  if (spell < 0 || spell >= kSpellCount) return false;
  const CCreature& caster = *casterLeaf->creature;
  bool considered = false;
  for (int army : armies) {
    if (!SpellPermits(spell, army, caster.army)) continue;
    considered = true;
    wait = std::min(wait, g_aiWorld->ManaWaitSeenBy(caster, army, spell));
  }
  return considered;
}

std::vector<int> MemberArmies(CAIGroupNode* group) {
  std::vector<int> armies;
  const int cursor = GroupFirstMember(group);
  while (const CCreature* member = GroupNextMember(group, cursor))
    if (std::find(armies.begin(), armies.end(), member->army) == armies.end()) armies.push_back(member->army);
  return armies;
}

CAIDecision* GetGroupDecision(const CCreature& creature, int controller) {
  if (controller < 0 || controller >= kAIControllerCount) return nullptr;
  // A creature with no node in this controller gives a null top and so a null decision.
  CAIGroupNode* top = TopGroup(creature.aiGroupNode[controller]);
  return top ? top->decision : nullptr;
}

// Activating every leaf first lets the walk below reach leaves that were dropped on an earlier
// pass; at level 0 they would be hidden from it.
bool ReconcileAssignments(CAIGroupNode* node, const CAIEnemyMap& enemies, int tick, int army) {
  if (!node) return false;
  {
    GroupLevelScope all(0);
    if (node->IsLeaf())
      node->level = kGroupLevelActive;
    else
      for (CAIGroupNode* child : node->children) ActivateAll(child);
  }
  const bool validArmy = army >= 0 && army < kArmyCount;
  bool changed = false;
  int kept = 0;
  // The centre is not cleared here, but the first kept creature arrives with n 1 and so replaces
  // it outright.
  const int cursor = GroupFirstMember(node);
  while (CAIGroupNode* leaf = NextLeaf(node, cursor)) {
    const auto entry = enemies.lower_bound(leaf->key);
    // lower_bound followed by the key comparison is an exact lookup; an entry not refreshed at
    // this tick counts as gone.
    if (entry == enemies.end() || entry->first != leaf->key || entry->second.currentTick != tick) {
      changed = true;
      leaf->level = kGroupLevelDropped;
      continue;
    }
    CCreature* creature = CreatureInUse(entry->second.copy.index);
    // The leaf takes the live creature even when it is then dropped for being dead or allied.
    if (creature) leaf->creature = creature;
    // An alliance value of 0 toward the creature's army is what makes it hostile here.
    const bool hostile = validArmy && creature && g_armyTable.armies[army].alliance[creature->army] == 0;
    if (creature && creature->IsAlive() && hostile) {
      leaf->level = kGroupLevelActive;
      AddToCentre(node->centreX, node->centreY, node->centreZ, ++kept, creature->cellX, creature->cellY,
                  creature->level);
      changed = true;
    } else {
      leaf->level = kGroupLevelDropped;
    }
  }
  return changed;
}
