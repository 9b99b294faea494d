/*
 * Always reports success: the working folder is neither changed nor checked.
 */
#include "app/GameFolder.h"

bool enterGameFolder() {
    return true;
}
