/* The GLUT header the game includes, for the browser build: emscripten's GLUT (its
 * freeglut_std.h) and the few freeglut extensions the game calls, which web/glut.js supplies. */
#ifndef RUBBLERUN_WEB_FREEGLUT_H
#define RUBBLERUN_WEB_FREEGLUT_H

#include <GL/freeglut_std.h>

#ifdef __cplusplus
extern "C" {
#endif

/* glutGet: 1 once glutInit has run, 0 before. */
#define GLUT_INIT_STATE 0x007C

/* Asks the browser for full screen for the canvas, or leaves it. */
void glutFullScreenToggle(void);

/* Called when the page is being left. */
void glutCloseFunc(void (*callback)(void));

#ifdef __cplusplus
}
#endif

#endif
