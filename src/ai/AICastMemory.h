#pragma once
// What the computer wizards cast lately, and at what: the spell decisions leave a target or a
// place alone for a while after a cast at it. A spell that lasts on a creature (blood lust,
// invisibility, iron skin and their kin) is not cast at that creature again while its effect
// would last, whether it took or not: a cast that missed, or that the creature shrugged off,
// would otherwise be chosen again at once, and again. A totem is not cast again at once where
// one was cast (it stands there now, or the site would not take it). A heal is not cast again
// at a creature whose health has not risen since the last one (still on its way, or spent on
// another creature in its path), for a while; nor a summons at a place (or beside it) while the
// caster's army has not grown since the last; nor a spell that flies to a place as a line or a
// throw while none of the caster's casts of it has been delivered since (one that flew past an
// empty place and was lost is charged and never delivered). A shower or a rain of fire keeps
// its place for a while, which its decision passes over while no enemy is seen about it. Other
// casts leave nothing to wait for. Kept per army by the battle's tick; forgotten when the
// controllers start a battle. Nothing of it is saved: the controllers are rebuilt after a load.

class CCreature;

// How long a cast of the spell keeps its target (the creature, or without one a place) from the
// same army's casts of it; 0 for a spell whose casts leave nothing to wait for. A spell that
// lasts on a creature keeps it for as long as it lasts on that creature.
int AIRecastPause(int spell, const CCreature* target);
// Notes a cast of the caster's, at the target creature or (without one) at the place (x, y,
// level in cells), at the battle tick `now`.
void RememberAICast(const CCreature& caster, int spell, const CCreature* target, int x, int y, int level, int now);
// Whether the caster's army cast the spell at that creature, or at that place or beside it,
// within that cast's pause (as it was at the cast) before `now`.
bool AICastLately(const CCreature& caster, int spell, const CCreature* target, int x, int y, int level, int now);
void ForgetAICasts();
