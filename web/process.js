// The end of the game on the page. emscripten ends a program only once nothing keeps it alive,
// and GLUT's idle timer always does, so the game's exit would stop it where it stands: no exit
// handlers, no word to the page. The game's exit (Escape, a data file it cannot use) ends it
// here whatever keeps it alive: the exit handlers run as natively, the output is flushed, the
// page's onExit hears the status, and nothing of the program runs after.
mergeInto(LibraryManager.library, {
  exit__sig: 'vi',
  exit: function(status) {
    noExitRuntime = false;
    runtimeKeepaliveCounter = 0;
    exit(status);
  },
});
