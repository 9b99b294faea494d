#pragma once

// The game's sound: music on the title screen, three cues in play. Nothing here ever stops the
// game: without a sound device, or with a missing or unusable file, the game plays silently.

// The files it plays, from the folder the game runs in.
extern const char musicFile[];        // the title's tune
extern const char fireFile[];         // a shot
extern const char explodeFile[];      // a rock breaking
extern const char shipExplodeFile[];  // the ship lost

void setUpSound();
void startMusic();
void playFireCue();
void playShipExplosionCue();
void playRockExplosionCue();
void shutDownSound();
