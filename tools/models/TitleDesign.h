#pragma once

#include <vector>

#include "tools/models/Solid.h"

// The word RUBBLERUN in solid block letters: centred on x = 0, its baseline just above y = 0,
// one unit tall, a little over six wide, extruded symmetrically about z = 0. Every face runs
// clockwise seen from outside, because the game reverses the title's winding when it loads it.
std::vector<Face> titleModel();
