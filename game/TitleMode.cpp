#include "game/TitleMode.h"

void TitleMode::onKey(int) {}
void TitleMode::onReshape(const int w, const int h) {
    width = w;
    height = h;
}
void TitleMode::onEnter(int, int) {}
int TitleMode::draw() { return 0; }
void TitleMode::update(int) {}
