#pragma once

// The game's sound: music on the title screen, three cues in play. Nothing here ever stops the
// game: without a sound device, or with a missing or unusable file, the game plays silently.

// The files it plays, from the folder the game runs in.
inline constexpr char musicFile[] = "data/intro.xm";
inline constexpr char fireFile[] = "data/fire.wav";
inline constexpr char explodeFile[] = "data/explode.wav";
inline constexpr char shipExplodeFile[] = "data/shipexplode.wav";

void setUpSound();
void startMusic();
void playFireCue();
void playShipExplosionCue();
void playRockExplosionCue();
void shutDownSound();
