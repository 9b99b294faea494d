// What the game asks of GLUT and emscripten's GLUT lacks, on the page:
//
// - glutGet(GLUT_INIT_STATE), which it throws on;
// - the visibility callback, told when the page is hidden or shown again;
// - the close callback, called when the page is left;
// - glutFullScreenToggle, which asks the browser for full screen for the canvas, or leaves it;
// - Alt+Enter, which its keyboard callback never hears of (it drops every key held with Alt,
//   Ctrl or Meta);
// - callbacks that end the program: the exit unwinds out of a key handler, which is the page's
//   business and no error.
//
// emscripten's own window opening stays reachable as webCreateGlutWindow, for web/GlutWindow.cpp
// to start the GL layer on its context.

mergeInto(LibraryManager.library, {
  $webOriginalGlutGet: LibraryManager.library.glutGet,
  $webOriginalGlutGet__deps: ['$GLUT'],

  webCreateGlutWindow: LibraryManager.library.glutCreateWindow,
  webCreateGlutWindow__deps: LibraryManager.library.glutCreateWindow__deps,
  webCreateGlutWindow__sig: 'ii',

  $webGlut__deps: ['$GLUT', '$callUserCallback'],
  $webGlut__postset: 'webGlut.completeKeys();',
  $webGlut: {
    visibilityFunc: 0,
    closeFunc: 0,

    // Alt+Enter reaches the keyboard callback as Enter with Alt held, as with freeglut.
    completeKeys: function() {
      var asciiKey = GLUT.getASCIIKey;
      GLUT.getASCIIKey = function(event) {
        if (event['keyCode'] == 13 && event['altKey'] && !event['ctrlKey'] && !event['metaKey']) {
          return 13;
        }
        return asciiKey(event);
      };
      ['onKeydown', 'onKeyup'].forEach(function(name) {
        var handler = GLUT[name];
        GLUT[name] = function(event) {
          callUserCallback(function() { handler(event); });
        };
      });
    },

    onVisibilityChange: function() {
      if (webGlut.visibilityFunc) {
        var state = document.hidden ? 0 /* GLUT_NOT_VISIBLE */ : 1 /* GLUT_VISIBLE */;
        callUserCallback(function() { {{{ makeDynCall('vi', 'webGlut.visibilityFunc') }}}(state); });
      }
    },

    onPageHide: function() {
      if (webGlut.closeFunc) {
        callUserCallback(function() { {{{ makeDynCall('v', 'webGlut.closeFunc') }}}(); });
      }
    },
  },

  glutGet__deps: ['$GLUT', '$webOriginalGlutGet'],
  glutGet: function(type) {
    if (type == 0x007C /* GLUT_INIT_STATE */) {
      return GLUT.initTime !== null ? 1 : 0;
    }
    return webOriginalGlutGet(type);
  },

  glutVisibilityFunc__deps: ['$webGlut'],
  glutVisibilityFunc__sig: 'vi',
  glutVisibilityFunc: function(func) {
    if (!webGlut.visibilityFunc && func) {
      document.addEventListener('visibilitychange', webGlut.onVisibilityChange);
    }
    webGlut.visibilityFunc = func;
  },

  glutCloseFunc__deps: ['$webGlut'],
  glutCloseFunc__sig: 'vi',
  glutCloseFunc: function(func) {
    if (!webGlut.closeFunc && func) {
      window.addEventListener('pagehide', webGlut.onPageHide);
    }
    webGlut.closeFunc = func;
  },

  // The canvas alone goes full screen; the page's style keeps the field square on any screen.
  glutFullScreenToggle__sig: 'v',
  glutFullScreenToggle: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      var request = Module['canvas'].requestFullscreen();
      if (request) {
        request.catch(function() {});
      }
    }
  },
});
