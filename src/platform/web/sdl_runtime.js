// SDL's browser audio calls two helpers of emscripten's runtime (resuming the audio context on the
// player's first touch, and calling back into the game) that the runtime leaves out unless some
// library asks for them; the platform layer calls this once so that they are in.
mergeInto(LibraryManager.library, {
  quillo_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  quillo_sdl_runtime: function() {},
});
