// cfg\printfx.cfg: the print effects the creatures and objects run, numbered by section.
#include <iterator>
#include <string>

#include "forge/Forge.h"
#include "forge/IniText.h"

namespace {

struct Effect {
  const char* comment;
  const char* printType1;  // the body
  const char* printType2;  // drawn over the body (PRT_NONE: no such pass)
  const char* printType3;  // drawn over that
  const char* shadow;
  const char* frameSteps;
  const char* light;
  const char* end;
  const char* colour;  // empty: the key is left out
};

// The numbers are the ones the creature rules push: a creature arrives with 0 and then 5 (3
// and 14 for type 13); conditions start 3, 5 and 6; a teleport runs 9 to its callback and
// then 10; an illusion fades with 8 to its callback; once 5 or 14 ends (a callback) its owner
// sees it through 7 (12 for type 13); an item's stone skin, invulnerability and fire
// protection show 4, 16 and 15 until their counters take them off. Iron skin and blood lust
// put their colour on themselves and take it off when they end, whenever that is: their
// effects, 5 and 6, are flashes without a colour that end by themselves (one that looped would
// stay on the creature for good, and a colour of the flash would outlast a condition dispelled
// during it). 6 is also the look of invisibility's last 20 frames, which takes it off when it
// ends.
// Every record names all three layers: a layer is drawn only where its print type is named.
// The outlines (PRT_OUTLINE...) and the haze (PRT_SHIMMER_n) draw only over what is already
// there, so they go over the plain body, never in its place; a body drawn see-through
// (PRT_TRANS..) or as a sheen (PRT_INC) has nothing drawn over it.
const Effect kEffects[] = {
    {"0 plain", "PRT_NORMAL", "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "1", "0", "LOOP", ""},
    {"1 sighted: a gold flash", "PRT_NORMAL,prt_normal,PRT_NORMAL,PRT_NORMAL",
     "PRT_OUTLINE_GOLD,PRT_NONE,PRT_OUTLINE_GOLD,PRT_NONE", "PRT_NONE", "PRT_SHADOW", "3,3,3,3", "20,0,20,0", "END",
     ""},
    {"2 hit: a red flash", "PRT_NORMAL,PRT_NORMAL", "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "2,2", "40,0",
     "END ; back to what was shown", "CFX_RED"},
    {"3 invisible (and a ghost's own look)", "PRT_TRANS25", "PRT_NONE", "PRT_NONE", "PRT_NONE", "1", "0", "LOOP", ""},
    {"4 stoned", "PRT_NORMAL", "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "1", "-10", "LOOP", "CFX_STONE"},
    {"5 iron skin: a sheen (also the sheen of a creature arriving, after which an illusion shows its owner its own "
     "look)",
     "PRT_NORMAL,PRT_INC,PRT_NORMAL", "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "4,6,4", "20,30,20", "CALLBACK", ""},
    {"6 blood lust flaring up (and invisibility wearing off)", "PRT_NORMAL,PRT_NORMAL,PRT_NORMAL,PRT_NORMAL",
     "PRT_NONE,PRT_OUTLINE_PINK,PRT_NONE,PRT_OUTLINE_PINK", "PRT_NONE", "PRT_SHADOW", "5,5,5,5", "0,10,0,10", "END",
     ""},
    {"7 an illusion as its owner sees it: a shimmering haze", "PRT_NORMAL,PRT_NORMAL,PRT_NORMAL",
     "PRT_SHIMMER_4,PRT_SHIMMER_3,PRT_SHIMMER_2", "PRT_NONE", "PRT_NONE", "2,2,2", "0", "LOOP", ""},
    {"8 illusion fading", "PRT_TRANS75,PRT_TRANS50,PRT_TRANS25", "PRT_NONE", "PRT_NONE", "PRT_NONE", "8,8,8", "0",
     "CALLBACK", ""},
    {"9 teleport: vanishing, then the move", "PRT_TRANS75,PRT_TRANS50,PRT_TRANS25", "PRT_NONE", "PRT_NONE", "PRT_NONE",
     "4,4,4", "20,30,40", "CALLBACK", ""},
    {"10 arrival after a teleport", "PRT_TRANS25,PRT_TRANS50,PRT_TRANS75,PRT_NORMAL", "PRT_NONE", "PRT_NONE",
     "PRT_SHADOW", "4,4,4,2", "40,30,20,0", "END", ""},
    {"11 subverted: blue outline", "PRT_NORMAL,PRT_NORMAL", "PRT_OUTLINE_BLUE,PRT_NONE", "PRT_NONE", "PRT_SHADOW",
     "4,4", "0", "END", "CFX_BLUE"},
    {"12 an illusion of type 13 as its owner sees it: a watery haze", "\"  PRT_WATER x\"", "PRT_NONE", "PRT_NONE",
     "PRT_NONE", "1", "0", "LOOP", "CFX_BLUE"},
    {"13 glowing", "PRT_NORMAL", "PRT_INC", "PRT_NONE", "PRT_SHADOW", "1", "0", "LOOP", ""},
    {"14 dulled (a creature of type 13 arriving, after which an illusion shows its owner its own look)", "PRT_NORMAL",
     "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "20", "-20", "CALLBACK", "CFX_DULL"},
    {"15 fire protection: a shimmer", "PRT_SHIMMER,PRT_NORMAL", "PRT_NONE", "PRT_NONE", "PRT_SHADOW", "10,10", "0",
     "LOOP", ""},
    {"16 invulnerable: a bright outline", "PRT_NORMAL,PRT_NORMAL", "PRT_OUTLINE,PRT_NONE", "PRT_NONE", "PRT_SHADOW",
     "4,4", "60,0", "LOOP", ""},
};

FORGE_STEP(PrintEffects) {
  forge::IniText ini;
  ini.Comment("Print effects: per step the print types of up to three layers and the shadow, the frames");
  ini.Comment("the step lasts and a light adjustment; what happens after the last step; the colour effect.");
  ini.Section("HEADER").Key("NumberOfFX", static_cast<int>(std::size(kEffects)));
  int index = 0;
  for (const Effect& e : kEffects) {
    ini.Section("PRINTFX_" + std::to_string(index++));
    ini.Comment(e.comment);
    ini.Key("PrintType1", e.printType1);
    ini.Key("PrintType2", e.printType2);
    ini.Key("PrintType3", e.printType3);
    ini.Key("ShadowPrintType", e.shadow);
    ini.Key("FrameSteps", e.frameSteps);
    ini.Key("LightAdjuster", e.light);
    ini.Key("EndCondition", e.end);
    if (*e.colour) ini.Key("ColourFX", e.colour);
  }
  ctx.WriteText("cfg\\printfx.cfg", ini.Text());
}

}  // namespace
