#include "game/GameMode.h"

void GameMode::onKey(int) {}
void GameMode::onSpecialKey(int) {}
void GameMode::onSpecialKeyUp(int) {}
void GameMode::onReshape(const int w, const int h) {
    width = w;
    height = h;
}
void GameMode::onEnter(int, int) {}
void GameMode::onLeave() {}
int GameMode::draw() { return 0; }
void GameMode::update(int) {}
