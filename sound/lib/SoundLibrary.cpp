// The sound library on SDL2_mixer.
