#pragma once

// The game's sound: music on the title screen, three cues in play. Nothing here ever stops the
// game: without a sound device, or with a missing or unusable file, the game plays silently.
void setUpSound();
void startMusic();
void playFireCue();
void playShipExplosionCue();
void playRockExplosionCue();
void shutDownSound();
