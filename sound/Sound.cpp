#include "sound/Sound.h"

void setUpSound() {}
void startMusic() {}
void playFireCue() {}
void playShipExplosionCue() {}
void playRockExplosionCue() {}
void shutDownSound() {}
