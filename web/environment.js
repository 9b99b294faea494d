// The game's environment on the page, set before it starts.
Module['preRun'] = (Module['preRun'] || []).concat([function() {
  // The page has one audio device, the browser's Web Audio, which SDL's emscripten driver plays
  // to but cannot list as a device: named, the sound library opens it.
  ENV['SDL_AUDIODRIVER'] = 'emscripten';
}]);
