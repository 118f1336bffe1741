// SDL's web audio calls two of emscripten's script helpers from its own inline script, which the
// linker cannot see; this library function depends on them, so that linking it links them.
mergeInto(LibraryManager.library, {
  brigfort_keep_sdl_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  brigfort_keep_sdl_audio_helpers: function () {},
});
