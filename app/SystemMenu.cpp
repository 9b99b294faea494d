/*
 * Does nothing, so runGame can call it without a platform check.
 */
#include "app/SystemMenu.h"

void keepTheSystemMenuShut() {}
